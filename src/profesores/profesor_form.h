// The teacher form shared by tutors and advisors: its geometry, the button
// rows the screens move over, and what sets the two registers' screens apart.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "profesores/profesor_fields.h"
#include "profesores/profesor_rec.h"
#include "ui/button_row.h"

namespace profesores {

// One text row of the form: its label, its input box (n characters wide)
// and where its value is shown and its editor types.
struct FormRow {
  std::string_view label;
  int labelX, labelY;
  int boxX, boxY, boxN;
  int valueX, valueY;
};
inline constexpr FormRow kRfcRow = {"R. F. C.:", 170, 190, 220, 188, 18, 225, 190};
inline constexpr FormRow kNombreRow = {"Nombre:", 170, 230, 215, 228, 20, 220, 230};
inline constexpr FormRow kFormacionRow = {"Formacion P.:", 170, 260, 250, 258, 25, 255, 260};
inline constexpr FormRow kFechaRow = {"Fecha:", 170, 290, 205, 288, 10, 210, 290};

inline constexpr int kTitleY = 155;

// The three buttons, numbered from the left as the screens count them.
inline constexpr int kAceptar = 1, kCancelar = 2, kSalir = 3;
inline constexpr ui::ButtonPlace kFormButtons[3] = {
    {200, 320, "Aceptar", kAceptar},
    {280, 320, "Cancelar", kCancelar},
    {370, 320, "Salir", kSalir},
};
// The modify and query screens skip "Cancelar".
inline constexpr ui::ButtonPlace kAceptarSalir[2] = {kFormButtons[0], kFormButtons[2]};

// What differs between the tutor and the advisor screens.
struct Kind {
  std::string_view altas, bajas, modificaciones, consultas;  // titles
  uint8_t inOtherRegister;  // message when adding a teacher of the other register
  bool advisor;             // see the uses: presses, titles, "Salir" in BAJAS
};
inline constexpr Kind kTutorKind = {
    "ALTAS TUTOR", "BAJAS TUTOR", "MODIFICACIONES TUTOR", "CONSULTAS TUTOR", 3, false};
inline constexpr Kind kAsesorKind = {
    "ALTAS ASESOR", "BAJAS ASESOR", "MODIFICACIONES ASESOR", "CONSULTAS ASESOR", 2, true};

// The form for either record type (drawTutorForm and drawAsesorForm).
template <typename Rec>
void drawProfesorForm(const Rec& rec, bool showValues);

// The field loop of the add and modify screens over name, training, date and
// the button row (`buttons`: the add or the edit row). `key` holds the last
// key on entry and the loop's ending key on return; `selected` is the value
// of the button the row was last left on, 0 while the row was not visited.
// Every editor writes into rec as it returns.
struct FieldLoopOptions {
  const ui::ButtonPlace* buttons;
  int buttonCount;
  bool pressOnEnter;  // Enter ending the row presses the selected button
  bool wipeFrames;    // the add row wipes every frame when it is left
};
template <typename Rec>
void runFieldLoop(Rec& rec, uint8_t& key, int& selected, const FieldLoopOptions& options);

// The button row after the form: `row` from focus 0 with no frame to wipe;
// returns the ending key and sets `selected` to the focused button's value.
// With press, Enter draws the selected button pressed.
uint8_t runRow(std::span<const ui::ButtonPlace> row, bool upDownEnds, bool press, int& selected);

}  // namespace profesores
