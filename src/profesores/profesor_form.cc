// Drawing the teacher form, the button rows and the field loop shared by the
// tutor and advisor screens.
#include "profesores/profesor_form.h"

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "profesores/profesores.h"
#include "ui/editors.h"
#include "ui/widgets.h"

namespace profesores {

namespace {

namespace keys = platform::keys;

// value must be 1 to 3: the buttons stand in the array in the order of their values, so kSalir, 3,
// is at index 2. The 0 of an unvisited row would index before the array.
const ui::ButtonPlace& buttonOf(int value) {
  return kFormButtons[value - 1];
}

void label(const FormRow& r) {
  gfx::outtextxy(r.labelX, r.labelY, r.label);
  ui::drawInputBox(r.boxX, r.boxY, r.boxN);
}

}  // namespace

// With showValues false rec is not read, so callers may pass an empty record. Each call paints
// over the title bar, so a title has to be drawn after the form.
template <typename Rec>
void drawProfesorForm(const Rec& rec, bool showValues) {
  // An advisor's training from a file written elsewhere may hold 40
  // characters and run past the panel's right edge; that margin is wiped so
  // that nothing of an earlier record stays beside the next form.
  gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
  gfx::bar(471, 150, 500, 360);

  ui::drawPanel(160, 150, 470, 360, false);
  gfx::setfillstyle(gfx::kSolidFill, gfx::kBlue);
  gfx::bar(162, 152, 468, 173);
  for (const ui::ButtonPlace& b : kFormButtons) ui::drawButton(b.x, b.y, b.label);

  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  gfx::setcolor(gfx::kBlue);
  label(kRfcRow);

  gfx::setcolor(gfx::kDarkGrey);
  gfx::line(175, 210, 455, 210);
  gfx::setcolor(gfx::kWhite);
  gfx::line(176, 211, 456, 211);
  gfx::setcolor(gfx::kDarkGrey);
  gfx::line(175, 310, 455, 310);
  gfx::setcolor(gfx::kWhite);
  gfx::line(176, 311, 456, 311);

  for (const FormRow* r : {&kNombreRow, &kFormacionRow, &kFechaRow}) {
    gfx::setcolor(gfx::kBlue);
    label(*r);
  }

  gfx::setcolor(gfx::kBrown);
  if (!showValues) return;
  ui::drawSpacedText(kRfcRow.valueX, kRfcRow.valueY, rec.rfc.view());
  ui::drawSpacedText(kNombreRow.valueX, kNombreRow.valueY, rec.nombre.view());
  ui::drawSpacedText(kFormacionRow.valueX, kFormacionRow.valueY, rec.formacionProfesional.view());
  ui::drawDateText(kFechaRow.valueX, kFechaRow.valueY, rec.fechaIngreso.view());
}

void drawTutorForm(const TutorRec& rec, bool showValues) {
  drawProfesorForm(rec, showValues);
}
void drawAsesorForm(const AsesorRec& rec, bool showValues) {
  drawProfesorForm(rec, showValues);
}

uint8_t runRow(std::span<const ui::ButtonPlace> row, bool upDownEnds, bool press, int& selected) {
  int focus = 0, framed = -1;
  const uint8_t key = ui::runButtonRow(row, focus, framed, upDownEnds);
  // The value, not the position, tells which button it is: in kAceptarSalir focus 1 gives 3, and
  // buttonOf(3) finds "Salir". It is set on Esc too, so callers must also look at the key.
  selected = row[static_cast<std::size_t>(focus)].value;
  if (press && key == keys::kEnter) {
    const ui::ButtonPlace& b = buttonOf(selected);
    ui::pressButton(b.x, b.y, b.label);
  }
  return key;
}

// Fields 1 to 3 are the editors and 4 is the button row. The caller passes selected as 0; once the
// row has been visited it keeps the row's value, so Enter in a text field then ends the loop too.
// For example, Down from "Aceptar" leads to the name, and Enter there returns with selected 1.
template <typename Rec>
void runFieldLoop(Rec& rec, uint8_t& key, int& selected, const FieldLoopOptions& options) {
  int field = 1;
  for (;;) {
    switch (field) {
      case 1:
        ui::editLetters(rec.nombre, kNombreRow.valueX, kNombreRow.valueY, kNombreMaxLen, key);
        break;
      case 2:
        ui::editLetters(rec.formacionProfesional, kFormacionRow.valueX, kFormacionRow.valueY,
                        kFormacionMaxLen, key);
        break;
      case 3:
        ui::editDate(rec.fechaIngreso, kFechaRow.valueX, kFechaRow.valueY, key);
        break;
      default:
        key = runRow({options.buttons, static_cast<std::size_t>(options.buttonCount)}, true,
                     options.pressOnEnter, selected);
        if (options.wipeFrames) {
          for (const ui::ButtonPlace& b : kFormButtons)
            ui::drawFocusFrame(b.x, b.y, b.label, gfx::kLightGrey);
        }
        break;
    }
    if (key == keys::kEnter || key == keys::kDown) {
      field = field == 4 ? 1 : field + 1;
    } else if (key == keys::kUp) {
      field = field == 1 ? 4 : field - 1;
    }
    // On the first way down selected is still 0, so Enter only moves to the next field; in the row
    // runRow has just set it, so Enter ends the loop.
    if (key == keys::kEsc || (key == keys::kEnter && selected != 0)) return;
  }
}

// The template bodies are in this file, so other files link to these instances; another record
// type needs its own lines here.
template void drawProfesorForm<TutorRec>(const TutorRec&, bool);
template void drawProfesorForm<AsesorRec>(const AsesorRec&, bool);
template void runFieldLoop<TutorRec>(TutorRec&, uint8_t&, int&, const FieldLoopOptions&);
template void runFieldLoop<AsesorRec>(AsesorRec&, uint8_t&, int&, const FieldLoopOptions&);

}  // namespace profesores
