// ALTAS MENTOR: entering new mentors one after another on the mentor form.
#include "mentores/field_cycle.h"
#include "mentores/mentor_form.h"
#include "mentores/mentores.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/editors.h"
#include "ui/message_box.h"
#include "ui/widgets.h"

namespace mentores {

void altasMentor(MentorList& list) {
  namespace keys = platform::keys;
  const FormField& m = kFormFields[0];

  ui::clearWorkArea();
  uint8_t key = 0;
  for (;;) {
    int focus = 0;
    MentorRec working{};
    ShortString<8> search;
    drawMentorForm(MentorRec{}, false);
    ui::drawCenteredTitle(kTitleY, "ALTAS MENTOR");
    if (!ui::editMatricula(search, m.valueX, m.valueY, key)) {
      if (key == keys::kEsc) return;
      drawMentorForm(MentorRec{}, false);
      ui::showMessage(ui::kMsgMatriculaInvalid);
      continue;
    }
    if (const MentorRec* found = list.findRecord(search)) {
      // The stored mentor stays behind the message; a duplicate never leaves
      // the screen, also when Esc ended the matricula.
      drawMentorForm(*found, true);
      ui::showMessage(ui::kMsgMatriculaDuplicate);
      key = 0;
      continue;
    }

    working.matricula = search;
    gfx::setcolor(gfx::kBrown);
    gfx::outtextxy(kCarreraX, kCarreraY, carrera(search));
    runFieldCycle(working, kFormButtons, focus, key);
    if (key == keys::kEnter && focus == kAceptar) {
      // Only the matricula is checked: fields left empty are stored empty.
      list.appendRecord(working);
      ui::showMessage(ui::kMsgRecordAdded);
    }
    if (key == keys::kEsc || (key == keys::kEnter && focus == kSalir)) return;
  }
}

}  // namespace mentores
