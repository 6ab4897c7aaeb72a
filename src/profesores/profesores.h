// The teachers' register screens, reached from "Profesor" on the menu bar:
// tutors (tutor.dat) and advisors (asesor.dat), one form and one set of
// screens for both, and the rule that a teacher stands in only one of them.
#pragma once

#include "profesores/profesor_rec.h"
#include "store/record_file.h"
#include "store/record_list.h"

namespace ui {
struct ListingLayout;
}

namespace profesores {

using TutorList = RecordList<TutorRec>;
using AsesorList = RecordList<AsesorRec>;

// The teacher form in the work area; with showValues, also rec's values.
void drawTutorForm(const TutorRec& rec, bool showValues);
void drawAsesorForm(const AsesorRec& rec, bool showValues);

// The add screens also look into the other teacher register.
void altasTutor(TutorList& tutores, const AsesorList& asesores);
void altasAsesor(AsesorList& asesores, const TutorList& tutores);

void bajasTutor(TutorList& tutores);
void bajasAsesor(AsesorList& asesores);
void modificacionesTutor(TutorList& tutores);
void modificacionesAsesor(AsesorList& asesores);
void consultasTutor(const TutorList& tutores);
void consultasAsesor(const AsesorList& asesores);
// rec on the form as the CONSULTAS screen shows a found teacher, for a
// screen that found it some other way; waits for nothing.
void showConsultaTutor(const TutorRec& rec);
void showConsultaAsesor(const AsesorRec& rec);

// Save the register to its file, then page through it read from the file.
void listadoTutores(store::RecordFile& file, TutorList& tutores);
void listadoAsesores(store::RecordFile& file, AsesorList& asesores);
// Print start and every record before it (along prev), five lines each.
void printTutores(const TutorRec* start);
void printAsesores(const AsesorRec* start);

// The listing's headers, rules and columns.
const ui::ListingLayout& listadoLayout();

}  // namespace profesores
