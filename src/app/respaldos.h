// RESPALDOS, F9 from the menus: the backup folders with the records of each
// register; Enter on one asks for confirmation and brings back all four
// registers from it, in memory too; Esc leaves with nothing changed.
#pragma once

#include <string>

#include "app/registers.h"
#include "app/restore.h"

namespace app {

// The screen, drawn over the work area; returns when it is left with Esc.
// The caller puts back what it covered.
void respaldosScreen();

// What RESPALDOS does on a confirmed day: saves the four registers, restores
// the day's four files (restoreBackup) and loads the registers from them,
// the journal starting afresh. False, nothing changed, when the restore is
// refused; result says why, or what was done.
bool restoreAllFour(Registers& r, const std::string& day, RestoreResult& result);

}  // namespace app
