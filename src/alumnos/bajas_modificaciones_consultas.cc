// BAJAS, MODIFICACIONES and CONSULTAS ALUMNO: the three screens that find one
// stored student by matricula, show it, and then remove it, change it in
// place or only show it.

#include "alumnos/alumno_form.h"
#include "alumnos/alumnos.h"
#include "alumnos/field_loop.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/editors.h"
#include "ui/message_box.h"
#include "ui/widgets.h"

namespace alumnos {

namespace {

namespace keys = platform::keys;

enum class Lookup { kFound, kNextPass, kLeave };

// The common start of a pass: the empty form with the screen's title, the
// matricula, the lookup and its messages. On kFound the student is shown.
Lookup lookUpStudent(const AlumnoList& list, std::string_view title, bool emptyFormBeforeMessage,
                     AlumnoRec*& found, uint8_t& key) {
  drawAlumnoForm(AlumnoRec{}, false);
  ui::drawCenteredTitle(kTitleY, title);
  ShortString<8> typed;
  const FormField& m = kFormFields[0];
  if (!ui::editMatricula(typed, m.valueX, m.valueY, key)) {
    if (key == keys::kEsc) return Lookup::kLeave;
    ui::showMessage(ui::kMsgMatriculaInvalid);
    return Lookup::kNextPass;
  }
  found = list.findRecord(typed);
  if (found == nullptr) {
    if (emptyFormBeforeMessage) drawAlumnoForm(AlumnoRec{}, false);
    ui::showMessage(ui::kMsgMatriculaNotFound);
    return key == keys::kEsc ? Lookup::kLeave : Lookup::kNextPass;
  }
  drawAlumnoForm(*found, true);
  return Lookup::kFound;
}

}  // namespace

void bajasAlumno(AlumnoList& list) {
  ui::clearWorkArea();
  uint8_t key = 0;
  for (;;) {
    AlumnoRec* found = nullptr;
    Lookup l = lookUpStudent(list, "BAJAS ALUMNO", false, found, key);
    if (l == Lookup::kLeave) return;
    if (l == Lookup::kNextPass) continue;

    ui::drawCenteredTitle(kTitleY, "BAJAS ALUMNO");
    int focus = 0, framed = -1;
    key = ui::runButtonRow(kFormButtons, focus, framed, false);
    if (key == keys::kEsc || kFormButtons[focus].value == kSalir) return;
    if (kFormButtons[focus].value == kAceptar) {
      list.unlinkRecord(found);
      ui::showMessage(ui::kMsgRecordDeleted);
    }
  }
}

void modificacionesAlumno(AlumnoList& list) {
  const FieldLoopOptions options{false, kModificacionesTutorMaxLen, kAceptarSalir, true};
  ui::clearWorkArea();
  uint8_t key = 0;
  for (;;) {
    AlumnoRec* found = nullptr;
    Lookup l = lookUpStudent(list, "MODIFICACIONES ALUMNO", true, found, key);
    if (l == Lookup::kLeave) return;
    if (l == Lookup::kNextPass) continue;

    // The title strip stays empty; the career is drawn again in whatever
    // colour the form left.
    gfx::outtextxy(kCarreraX, kCarreraY, carrera(found->matricula));
    ChangeGuard guard(list, *found);
    if (runFieldLoop(*found, key, options) == FieldLoopEnd::kLeave) return;
  }
}

void showConsultaAlumno(const AlumnoRec& rec) {
  drawAlumnoForm(rec, true);
  ui::drawCenteredTitle(kTitleY, "CONSULTAS ALUMNO");
}

void consultasAlumno(const AlumnoList& list) {
  ui::clearWorkArea();
  uint8_t key = 0;
  for (;;) {
    AlumnoRec* found = nullptr;
    Lookup l = lookUpStudent(list, "CONSULTAS ALUMNO", false, found, key);
    if (l == Lookup::kLeave) return;
    if (l == Lookup::kNextPass) continue;

    ui::drawCenteredTitle(kTitleY, "CONSULTAS ALUMNO");
    int focus = 0, framed = -1;
    key = ui::runButtonRow(kAceptarSalir, focus, framed, false);
    if (key == keys::kEsc || kAceptarSalir[focus].value == kSalir) return;
  }
}

}  // namespace alumnos
