// The interactive phase: title screen, password loop and menus. Returns when
// the user leaves the program.
#pragma once

namespace app {

void runInteractive();

}  // namespace app
