// ALTAS ALUMNO: entering new students one after another on the student form.
#include "alumnos/alumno_form.h"
#include "alumnos/alumnos.h"
#include "alumnos/field_loop.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/editors.h"
#include "ui/message_box.h"
#include "ui/widgets.h"

namespace alumnos {

// Repeats one cycle per student: blank form, matricula, duplicate check, remaining fields, append.
// The record is built in a local copy and reaches the list only after Aceptar, so leaving earlier
// stores nothing of it.
void altasAlumno(AlumnoList& list) {
  namespace keys = platform::keys;
  const FieldLoopOptions options{true, kAltasMaxLen[kTutorField], kFormButtons, false};

  ui::drawBanner();
  ui::clearWorkArea();
  uint8_t key = 0;
  for (;;) {
    drawAlumnoForm(AlumnoRec{}, false);
    AlumnoRec working{};
    ShortString<8> typed;
    ui::drawCenteredTitle(kTitleY, "ALTAS ALUMNO");

    const FormField& m = kFormFields[0];
    if (!ui::editMatricula(typed, m.valueX, m.valueY, key)) {
      if (key == keys::kEsc) return;
      ui::showMessage(ui::kMsgMatriculaInvalid);
      continue;
    }
    // Looked up before the other fields are typed, so a taken matricula costs no further typing:
    // its holder is shown and nothing is appended.
    if (const AlumnoRec* stored = list.findRecord(typed)) {
      drawAlumnoForm(*stored, true);
      ui::showMessage(ui::kMsgMatriculaDuplicate);
      if (key == keys::kEsc) return;
      continue;
    }

    working.matricula = typed;
    gfx::setcolor(gfx::kBrown);
    gfx::settextstyle(gfx::kSmallFont, 0, 4);
    gfx::outtextxy(kCarreraX, kCarreraY, carrera(typed));

    // Any end but Aceptar leaves the whole screen; records appended in earlier rounds stay in the
    // list.
    if (runFieldLoop(working, key, options) != FieldLoopEnd::kAceptar) return;
    list.appendRecord(working);
    ui::showMessage(ui::kMsgRecordAdded);
  }
}

}  // namespace alumnos
