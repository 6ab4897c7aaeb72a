// The students' register screens, reached from "Alumno" on the menu bar.
#pragma once

#include "alumnos/alumno_rec.h"
#include "store/record_file.h"
#include "store/record_list.h"

namespace ui {
struct ListingLayout;
}

namespace alumnos {

using AlumnoList = RecordList<AlumnoRec>;

// The student form in the work area; with show, also rec's values.
void drawAlumnoForm(const AlumnoRec& rec, bool show);

void altasAlumno(AlumnoList& list);
void bajasAlumno(AlumnoList& list);
void modificacionesAlumno(AlumnoList& list);
void consultasAlumno(const AlumnoList& list);
// rec on the form as CONSULTAS ALUMNO shows a found student, for a screen
// that found it some other way; waits for nothing.
void showConsultaAlumno(const AlumnoRec& rec);
// Saves the register to its file, then pages through it read from the file.
void listadoAlumnos(store::RecordFile& file, AlumnoList& list);
// Prints start and every record before it (along prev).
void printAlumnos(const AlumnoRec* start);

// The listing's headers, rules and columns.
const ui::ListingLayout& listadoLayout();

}  // namespace alumnos
