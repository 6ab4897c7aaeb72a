// Drawing the mentor form, empty or showing a stored mentor, and the
// accessors from form places to record fields.
#include "mentores/mentor_form.h"

#include "mentores/mentores.h"
#include "platform/graphics.h"
#include "ui/editors.h"
#include "ui/widgets.h"

namespace mentores {

std::string_view textFieldValue(const MentorRec& rec, int index) {
  switch (index) {
    case 0:
      return rec.matricula.view();
    case 1:
      return rec.nombre.view();
    case 2:
      return rec.apellidoPaterno.view();
    case 3:
      return rec.apellidoMaterno.view();
    case 4:
      return rec.semestre.view();
    case 5:
      return rec.grupo.view();
    case 6:
      return rec.atencion.view();
  }
  return {};
}

void drawMentorForm(const MentorRec& rec, bool show) {
  ui::clearWorkArea();
  ui::drawPanel(150, 110, 470, 340, false);

  // Title strip; the screens write their title on it after the form.
  gfx::setfillstyle(gfx::kSolidFill, gfx::kBlue);
  gfx::bar(152, 112, 468, 130);

  // All three buttons, also on the screens that focus only two. They leave
  // the small font at size 4 for the rest of the form.
  for (const ui::ButtonPlace& b : kFormButtons) ui::drawButton(b.x, b.y, b.label);

  // The rule above the buttons and the corner that closes the matricula.
  gfx::setcolor(gfx::kDarkGrey);
  gfx::line(155, 290, 465, 290);
  gfx::line(155, 170, 295, 170);
  gfx::line(295, 140, 295, 170);
  gfx::setcolor(gfx::kWhite);
  gfx::line(156, 291, 466, 291);
  gfx::line(156, 171, 296, 171);
  gfx::line(296, 141, 296, 171);

  gfx::setcolor(gfx::kBlue);
  for (const FormField& f : kFormFields) gfx::outtextxy(f.labelX, f.labelY, f.label);
  gfx::outtextxy(355, 140, "CARRERA");
  for (const FormField& f : kFormFields) ui::drawInputBox(f.boxX, f.boxY, f.boxN);
  if (!show) return;

  // Brown, at the editors' places and pitch, so an editor called on a field
  // continues the shown text.
  gfx::setcolor(gfx::kBrown);
  gfx::outtextxy(kCarreraX, kCarreraY, carrera(rec.matricula));
  for (int i = 0; i < kTextFieldCount; ++i) {
    ui::drawSpacedText(kFormFields[i].valueX, kFormFields[i].valueY, textFieldValue(rec, i));
  }
}

}  // namespace mentores
