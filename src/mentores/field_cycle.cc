// The mentor form's button row and the field cycle of adding and modifying.
#include "mentores/field_cycle.h"

#include "mentores/mentor_form.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/editors.h"
#include "ui/widgets.h"

namespace mentores {

namespace {

namespace keys = platform::keys;

constexpr int kButtonField = 7;

// Field `field` (1 to 6) with its editor, at its place.
void editField(MentorRec& r, int field, uint8_t& key) {
  const int x = kFormFields[field].valueX;
  const int y = kFormFields[field].valueY;
  const uint8_t n = kMaxLen[field];
  switch (field) {
    case 1:
      ui::editLetters(r.nombre, x, y, n, key);
      break;
    case 2:
      ui::editLetters(r.apellidoPaterno, x, y, n, key);
      break;
    case 3:
      ui::editLetters(r.apellidoMaterno, x, y, n, key);
      break;
    case 4:
      ui::editDigits(r.semestre, x, y, n, key);
      break;
    case 5:
      ui::editLetters(r.grupo, x, y, n, key);
      break;
    case 6:
      ui::editLetters(r.atencion, x, y, n, key);
      break;
  }
}

}  // namespace

uint8_t runFormRow(std::span<const ui::ButtonPlace> row, bool upDownEnds, int& focus) {
  focus = 0;
  int framed = -1;
  const uint8_t key = ui::runButtonRow(row, focus, framed, upDownEnds);
  if (key == keys::kEnter) {
    const ui::ButtonPlace& b = row[static_cast<std::size_t>(focus)];
    ui::pressButton(b.x, b.y, b.label);
  }
  for (const ui::ButtonPlace& b : row) ui::drawFocusFrame(b.x, b.y, b.label, gfx::kLightGrey);
  return key;
}

void runFieldCycle(MentorRec& rec, std::span<const ui::ButtonPlace> row, int& focus, uint8_t& key) {
  int field = 1;
  for (;;) {
    if (field < kButtonField) {
      editField(rec, field, key);
    } else {
      int index = 0;
      key = runFormRow(row, true, index);
      focus = row[static_cast<std::size_t>(index)].value;
    }
    // Left and Right, which also end the text editors, keep the field: its
    // editor is called again and continues the text.
    if (key == keys::kEnter || key == keys::kDown) {
      field = field == kButtonField ? 1 : field + 1;
    } else if (key == keys::kUp) {
      field = field == 1 ? kButtonField : field - 1;
    }
    if (key == keys::kEsc) return;
    if (key == keys::kEnter && focus != 0) return;
  }
}

}  // namespace mentores
