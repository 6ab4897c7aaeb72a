// Drawing the student form, empty or showing a stored student, and the
// accessors from form places to record fields.
#include "alumnos/alumno_form.h"

#include "alumnos/alumnos.h"
#include "platform/graphics.h"
#include "ui/editors.h"
#include "ui/widgets.h"

namespace alumnos {

// Paints the student form from its tables of places and ties each place to a record field by
// index. Drawing goes from the panel up: frames and labels first, then a stored student's values
// over them. Text indices follow the form, not the record, so otrosEstudios is 6, right after
// grupo at 5, with the choice fields numbered apart. An index outside 0 to 13 yields an empty
// view.
std::string_view textFieldValue(const AlumnoRec& rec, int index) {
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
      return rec.otrosEstudios.view();
    case 7:
      return rec.domicilioActual.view();
    case 8:
      return rec.personasConQueVive.view();
    case 9:
      return rec.actitudFamiliar.view();
    case 10:
      return rec.metasEnLaVida.view();
    case 11:
      return rec.planesInmediatos.view();
    case 12:
      return rec.tutor.view();
    case 13:
      return rec.apellidosTutor.view();
  }
  return {};
}

// Returns a reference so that a caller can set the option in the record itself. Any index outside
// 0 to 3 lands on escolaridad.
uint8_t& choiceField(AlumnoRec& rec, int index) {
  switch (index) {
    case 0:
      return rec.sexo;
    case 1:
      return rec.nivelSocioeconomico;
    case 2:
      return rec.estadoCivil;
    case 3:
      return rec.trabaja;
    default:
      return rec.escolaridad;
  }
}

uint8_t choiceField(const AlumnoRec& rec, int index) {
  // The cast only lets both overloads share one switch; the byte is copied out and the record is
  // not written.
  return choiceField(const_cast<AlumnoRec&>(rec), index);
}

void drawAlumnoForm(const AlumnoRec& rec, bool show) {
  ui::drawPanel(100, 100, 555, 400, false);
  for (const ui::ButtonPlace& b : kFormButtons) ui::drawButton(b.x, b.y, b.label);

  // Title strip; the screen writes its own title on it.
  gfx::setfillstyle(gfx::kSolidFill, gfx::kBlue);
  gfx::bar(102, 102, 553, 123);

  // Groove to the right of and below the matricula.
  gfx::setcolor(gfx::kDarkGrey);
  gfx::line(110, 150, 240, 150);
  gfx::line(240, 126, 240, 149);
  gfx::setcolor(gfx::kWhite);
  gfx::line(111, 151, 241, 151);
  gfx::line(241, 127, 241, 150);

  gfx::setcolor(gfx::kBlue);
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  gfx::outtextxy(290, 125, "CARRERA");

  for (const FormField& f : kFormFields) {
    gfx::setcolor(gfx::kBlue);
    gfx::outtextxy(f.labelX, f.labelY, f.label);
    ui::drawInputBox(f.boxX, f.boxY, f.boxN);
  }
  for (const ui::ChoiceGroup& g : kChoiceGroups) ui::drawChoiceGroup(g);

  gfx::setcolor(gfx::kBrown);
  // Without show, rec is not read at all, so the add screen can pass an empty one.
  if (!show) return;

  gfx::outtextxy(kCarreraX, kCarreraY, carrera(rec.matricula));
  // One index picks both the place and the value, so kFormFields and the switch in textFieldValue
  // must keep the same order.
  for (int i = 0; i < kTextFieldCount; ++i) {
    ui::drawSpacedText(kFormFields[i].valueX, kFormFields[i].valueY, textFieldValue(rec, i));
  }
  for (int i = 0; i < kChoiceGroupCount; ++i)
    ui::highlightChoice(kChoiceGroups[i], choiceField(rec, i));
}

}  // namespace alumnos
