// The mentor form's geometry in one place (labels, input boxes, where values
// are shown and typed, the buttons, the title strip) and the accessors that
// tie the form's places to MentorRec's fields.
#pragma once

#include <cstdint>
#include <string_view>

#include "mentores/mentor_fields.h"
#include "mentores/mentor_rec.h"
#include "ui/button_row.h"
#include "ui/editors.h"

namespace mentores {

// One text field of the form: its label, its input box (n characters wide)
// and the place where its value is shown and its editor types.
struct FormField {
  std::string_view label;
  int labelX, labelY;
  int boxX, boxY, boxN;
  int valueX, valueY;
};

// The seven text fields in the form's order, matricula (0) to atencion (6).
// The field cycle's fields 1 to 6 are these indices; 7 is the button row.
inline constexpr int kTextFieldCount = 7;
inline constexpr FormField kFormFields[kTextFieldCount] = {
    {"Matricula: ", 165, 150, 223, 148, 8, 228, 151},
    {"Nombre: ", 165, 180, 210, 179, 20, 215, 180},
    {"Apellido Paterno: ", 165, 205, 265, 203, 20, 270, 205},
    {"Apellido Materno: ", 165, 225, 265, 223, 20, 270, 225},
    {"Semestre: ", 165, 245, 218, 243, 3, 223, 244},
    {"Grupo: ", 270, 245, 305, 243, 3, 310, 244},
    {"Atencion: ", 165, 265, 220, 263, 10, 225, 264},
};

// Most characters each field's editor takes (index 0 unused: the matricula
// has its own editor). The same on the add and the modify screen.
constexpr uint8_t maxLen(std::string_view field) {
  return static_cast<uint8_t>(rules::maxLenOf(kMentorFields, field));
}
inline constexpr uint8_t kMaxLen[kTextFieldCount] = {
    maxLen("matricula"), maxLen("nombre"), maxLen("apellidoPaterno"), maxLen("apellidoMaterno"),
    maxLen("semestre"),  maxLen("grupo"),  maxLen("atencion")};

// The form's three buttons; the add and delete screens focus all three, the
// modify and query screens only "Aceptar" and "Salir".
inline constexpr int kAceptar = 1, kCancelar = 2, kSalir = 3;
inline constexpr ui::ButtonPlace kFormButtons[3] = {
    {200, 300, "Aceptar", kAceptar},
    {280, 300, "Cancelar", kCancelar},
    {370, 300, "Salir", kSalir},
};
inline constexpr ui::ButtonPlace kAceptarSalir[2] = {kFormButtons[0], kFormButtons[2]};

// Where the career name is shown, and where the screens write their title.
inline constexpr int kCarreraX = 315, kCarreraY = 155;
inline constexpr int kTitleY = 113;

using ui::carrera;

// The stored value of text field `index` (0 matricula .. 6 atencion).
std::string_view textFieldValue(const MentorRec& rec, int index);

}  // namespace mentores
