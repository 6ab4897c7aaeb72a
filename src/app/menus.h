// The menu bar and its drop-downs: Profesor (tutors or advisors), the
// five-entry drop-down of a register (ALTAS ... LISTADO) and Ayuda. Each runs
// its own key loop and returns when it closes.
#pragma once

#include <cstdint>

namespace app {

// Register numbers of the five-entry drop-down.
enum RegisterNumber : uint8_t {
  kRegTutores = 1,
  kRegAsesores = 2,
  kRegAlumnos = 3,
  kRegMentores = 4,
};

// Returns when the user leaves the program: Esc on the bar, or Enter on
// "Salir".
void mainMenu();
// Returns when its drop-down closes (also when the five-entry drop-down it
// opened closes).
void profesorMenu();
// The five-entry drop-down at (x, y) for one register; key gets the key that
// closed it, Enter (after one operation) or Esc.
void registerMenu(int16_t x, int16_t y, uint8_t reg, uint8_t& key);
// The Ayuda drop-down; key gets Enter (after the about box) or Esc.
void ayudaMenu(uint8_t& key);

}  // namespace app
