// The interactive phase: title screen, password loop and menus. Returns when
// the user leaves the program.
#pragma once

namespace app {

// With loggedIn (the user has just chosen the password at the first start)
// the password is not asked again: the menus follow the title screen.
void runInteractive(bool loggedIn = false);

}  // namespace app
