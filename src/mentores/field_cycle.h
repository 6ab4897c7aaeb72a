// The pieces the mentor screens share after the matricula: the form's button
// row (focus frames, the pressed look, frames wiped on leaving) and the field
// cycle of the add and modify screens.
#pragma once

#include <cstdint>
#include <span>

#include "mentores/mentor_rec.h"
#include "ui/button_row.h"

namespace mentores {

// Runs the row from its first button ("Aceptar"). Ends on Enter or Esc, and
// also on Up or Down when upDownEnds; returns that key. `focus` receives the
// index of the focused button. Enter shows the focused button pressed; on
// leaving, every frame of the row is wiped.
uint8_t runFormRow(std::span<const ui::ButtonPlace> row, bool upDownEnds, int& focus);

// The field cycle from field 1 ("Nombre") on rec, which each editor changes
// as it ends. `key` holds the last key read on entry and the ending key on
// return. `focus` is the value of the button the row was last left on (0
// until the row is visited); with a button remembered, Enter in any field
// ends the cycle as if that button had been pressed. Ends on Esc, or on Enter
// with a button remembered.
void runFieldCycle(MentorRec& rec, std::span<const ui::ButtonPlace> row, int& focus, uint8_t& key);

}  // namespace mentores
