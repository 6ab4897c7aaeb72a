// The interactive phase: the title screen, the status bar, the password loop
// and, once the password is accepted, the menus. Returns when the user
// leaves; start-up then closes graphics and saves.
#include "app/interactive.h"

#include "app/menus.h"
#include "app/title.h"
#include "app/window_notices.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/help_box.h"
#include "ui/message_box.h"
#include "ui/widgets.h"

namespace app {

void runInteractive(bool loggedIn) {
  gfx::cleardevice();
  ui::drawBanner();
  drawTitleScreen();
  ui::drawStatusBar();  // the date is read here, once
  ui::drawKeyHints(true, true, false, false);
  ui::showHelpLine(kPasswordHelp);
  gfx::settextstyle(gfx::kDefaultFont, 0, 0);
  showQueuedNotices();
  gfx::settextstyle(gfx::kDefaultFont, 0, 0);
  if (loggedIn) {
    mainMenu();
    return;
  }

  ui::HelpScope help(&ui::office::kHelpPassword);
  bool done = false;
  uint8_t passwordKey = 0;
  while (!done) {
    ui::drawInputBox(kPasswordBoxX, kPasswordBoxY, kPasswordBoxChars);
    gfx::settextstyle(gfx::kDefaultFont, 0, 0);
    if (readPassword(kPasswordFieldX, kPasswordFieldY, passwordKey)) {
      mainMenu();
      done = true;
    } else if (passwordKey == platform::keys::kEsc) {
      done = true;
    } else {
      ui::showMessage(ui::kMsgPasswordInvalid);
    }
  }
}

}  // namespace app
