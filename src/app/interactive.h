// The interactive phase: title screen, password loop and menus. Returns when
// the user leaves the program.
#pragma once

#include <functional>

namespace app {

// With loggedIn (the user has just chosen the password at the first start)
// the password is not asked again: the menus follow the title screen.
// afterTitle runs once the title screen is drawn, before its notices and
// the password (start-up shows the title there and waits for the
// registers' load).
void runInteractive(bool loggedIn = false, const std::function<void()>& afterTitle = {});

}  // namespace app
