// Button rows: the focus that moves along a row of drawn push buttons with
// Left and Right, shown by the dotted focus frame.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace ui {

struct ButtonPlace {
  int x, y;
  std::string_view label;
  int value;  // what the screen calls this button (1 "Aceptar", 2 "Cancelar", 3 "Salir")
};

// Wipes the frame of `previous` (an index, or -1 for none) in light grey,
// then draws the frame of `focus` in blue.
void moveFocusFrame(std::span<const ButtonPlace> row, int previous, int focus);

// The row's key loop. `focus` is the index that has the focus on entry and
// on return; `framed` is the index whose blue frame is on the screen (or -1)
// and is kept up to date. Left and Right move the focus round the row. Ends
// on Enter or Esc, and also on Up or Down when upDownEnds; returns that key.
// Every other key (the zero byte of an extended key included) only redraws.
uint8_t runButtonRow(std::span<const ButtonPlace> row, int& focus, int& framed, bool upDownEnds);

}  // namespace ui
