// The interactive phase: title screen, password loop and menus. Returns when
// the user leaves the program.
#pragma once

#include <functional>

namespace app {

// beforeMenus runs once the password is accepted, before the menus open
// (start-up waits there for the registers' load).
void runInteractive(const std::function<void()>& beforeMenus = {});

}  // namespace app
