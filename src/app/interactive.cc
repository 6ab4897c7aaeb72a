// The interactive phase. Until the title screen and menus are built, leaving
// at once is all it does.
#include "app/interactive.h"

namespace app {

void runInteractive() {}

}  // namespace app
