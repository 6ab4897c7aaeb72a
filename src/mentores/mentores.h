// The mentors' register screens, reached from "Mentor" on the menu bar: the
// form, adding, deleting, changing and looking up mentors, the listing and
// the printout.
#pragma once

#include "mentores/mentor_rec.h"
#include "store/record_file.h"
#include "store/record_list.h"

namespace ui {
struct ListingLayout;
}

namespace mentores {

using MentorList = RecordList<MentorRec>;

// The mentor form in the work area (which it clears first); with show, also
// rec's values and its career.
void drawMentorForm(const MentorRec& rec, bool show);

void altasMentor(MentorList& list);
void bajasMentor(MentorList& list);
void modificacionesMentor(MentorList& list);
void consultasMentor(const MentorList& list);
// rec on the form as CONSULTAS MENTOR shows a found mentor, for a screen
// that found it some other way; waits for nothing.
void showConsultaMentor(const MentorRec& rec);
// Saves the register to its file, then pages through it read from the file.
void listadoMentores(store::RecordFile& file, MentorList& list);
// Prints start and every record before it (along prev), nine lines each.
void printMentores(const MentorRec* start);

// The listing's headers, rules and columns.
const ui::ListingLayout& listadoLayout();

}  // namespace mentores
