// The field loop of the add and modify screens: thirteen text fields, five
// choice groups and a button row, moved through by the ending keys.
#pragma once

#include <cstdint>
#include <span>

#include "alumnos/alumno_rec.h"
#include "ui/button_row.h"

namespace alumnos {

struct FieldLoopOptions {
  // The add screen remembers the button the row was left on, so that Enter
  // in a text field can end the loop; the modify screen forgets it each step.
  bool rememberButton;
  uint8_t tutorMaxLen;
  std::span<const ui::ButtonPlace> buttons;
  // The modify screen wipes every frame of the row when the row is left.
  bool wipeFramesOnLeave;
};

enum class FieldLoopEnd { kAceptar, kLeave };

// Runs the loop from field 1 ("Nombre") on `rec`, which every editor and
// group changes as it is left. `key` holds the last key read on entry and the
// loop's ending key on return.
FieldLoopEnd runFieldLoop(AlumnoRec& rec, uint8_t& key, const FieldLoopOptions& options);

}  // namespace alumnos
