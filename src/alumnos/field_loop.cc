// The field loop shared by adding and modifying students.
#include "alumnos/field_loop.h"

#include "alumnos/alumno_form.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/editors.h"
#include "ui/widgets.h"

namespace alumnos {

namespace {

namespace keys = platform::keys;

// Fields 1 to 13 are text fields, 14 to 18 the five choice groups and 19 the button row; the loop
// and nextField both tell the kinds apart by these two bounds.
constexpr int kFirstChoiceField = 14;
constexpr int kButtonField = 19;

// Text field `field` (1 to 13) with its editor, at its place.
void editTextField(AlumnoRec& r, int field, uint8_t tutorMaxLen, uint8_t& key) {
  const int x = kFormFields[field].valueX;
  const int y = kFormFields[field].valueY;
  // Only the tutor's limit comes from the options; each other field takes its kAltasMaxLen entry,
  // whichever screen runs the loop.
  const uint8_t n = field == kTutorField ? tutorMaxLen : kAltasMaxLen[field];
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
      ui::editLetters(r.otrosEstudios, x, y, n, key);
      break;
    case 7:
      ui::editText(r.domicilioActual, x, y, n, key);
      break;
    case 8:
      ui::editDigits(r.personasConQueVive, x, y, n, key);
      break;
    case 9:
      ui::editLetters(r.actitudFamiliar, x, y, n, key);
      break;
    case 10:
      ui::editLetters(r.metasEnLaVida, x, y, n, key);
      break;
    case 11:
      ui::editLetters(r.planesInmediatos, x, y, n, key);
      break;
    case 12:
      ui::editLetters(r.tutor, x, y, n, key);
      break;
    case 13:
      ui::editLetters(r.apellidosTutor, x, y, n, key);
      break;
  }
}

// The movement table: where the focus goes after `field` ended with `key`.
int nextField(int field, uint8_t key) {
  const bool inGroup = field >= kFirstChoiceField && field < kButtonField;
  switch (key) {
    case keys::kEnter:
    case keys::kDown:
      return field == kButtonField ? 1 : field + 1;
    case keys::kUp:
      return field == 1 ? kButtonField : field - 1;
    case keys::kLeft:
      // Left from 14 steps back to text field 13, and Right from 18 goes on to the button row;
      // outside the groups both keep the focus, so the same field runs again.
      return inGroup ? field - 1 : field;
    case keys::kRight:
      return inGroup ? field + 1 : field;
  }
  return field;
}

}  // namespace

FieldLoopEnd runFieldLoop(AlumnoRec& rec, uint8_t& key, const FieldLoopOptions& options) {
  int field = 1;
  // The choice under the cursor in a group, or the button the row was left
  // on (its value); 0 when neither.
  int selection = 0;
  int framed = -1;  // the row's button whose blue frame is on the screen
  for (;;) {
    // With rememberButton, leaving the row by Down on kAceptar wraps to field 1 with the selection
    // kept, and Enter there ends the loop as kAceptar. Without it that Enter only moves on to
    // field 2.
    if (!options.rememberButton) selection = 0;
    if (field < kFirstChoiceField) {
      editTextField(rec, field, options.tutorMaxLen, key);
    } else if (field < kButtonField) {
      const int group = field - kFirstChoiceField;
      key = ui::runChoiceGroup(kChoiceGroups[group], choiceField(rec, group));
      // Passing a group forgets the remembered button, so Enter here can only move on.
      selection = 0;
    } else {
      int focus = 0;
      key = ui::runButtonRow(options.buttons, focus, framed, true);
      selection = options.buttons[static_cast<std::size_t>(focus)].value;
      if (options.wipeFramesOnLeave) {
        for (const ui::ButtonPlace& b : options.buttons) {
          ui::drawFocusFrame(b.x, b.y, b.label, gfx::kLightGrey);
        }
        framed = -1;
      }
      // Enter on kSalir is handed back as Esc, so the caller sees the same ending key for both
      // ways out of the row.
      if (key == keys::kEnter && selection == kSalir) key = keys::kEsc;
    }
    if (key == keys::kEsc) return FieldLoopEnd::kLeave;
    if (key == keys::kEnter && selection == kAceptar) return FieldLoopEnd::kAceptar;
    // Reached only from a text field with kSalir remembered, since the row has already turned its
    // own Enter into Esc; key stays kEnter here.
    if (key == keys::kEnter && selection == kSalir) return FieldLoopEnd::kLeave;
    field = nextField(field, key);
  }
}

}  // namespace alumnos
