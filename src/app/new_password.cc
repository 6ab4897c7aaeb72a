// The first start's password on the title screen: the same field as the
// log-in (title.h), under the labels "Nuevo password:" and "Repita
// password:", which end where "Password:" ends, just left of the box.
#include "app/new_password.h"

#include <cstdint>
#include <string_view>

#include "app/settings.h"
#include "app/title.h"
#include "app/window_notices.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/help_box.h"
#include "ui/message_box.h"
#include "ui/notice.h"
#include "ui/office_texts.h"
#include "ui/widgets.h"

namespace app {

namespace {

constexpr std::string_view kNewLabel = "Nuevo password:";
constexpr std::string_view kAgainLabel = "Repita password:";
constexpr int kCharWidth = 8;
constexpr int kLabelRight = kPasswordLabelX + static_cast<int>(kPasswordLabel.size()) * kCharWidth;
constexpr int kLabelY = kPasswordLabelY;

const ui::HelpTopic kNewPasswordHelp = {{{20,
                                          "Elija la contrase\xA4"
                                          "a del administrador: letras, digitos,"},
                                         {95, "espacios o /, con un maximo de 6 caracteres"}},
                                        2,
                                        false};

// One entry under `label`. False when it ended with Esc.
bool askOnce(std::string_view label, std::string& typed) {
  const int width = static_cast<int>(kAgainLabel.size()) * kCharWidth;
  gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
  gfx::bar(kLabelRight - width, kLabelY, kLabelRight, kLabelY + 7);
  gfx::setcolor(gfx::kBlue);
  gfx::settextstyle(gfx::kDefaultFont, 0, 0);
  gfx::outtextxy(kLabelRight - static_cast<int>(label.size()) * kCharWidth, kLabelY, label);
  ui::drawInputBox(kPasswordBoxX, kPasswordBoxY, kPasswordBoxChars);
  gfx::settextstyle(gfx::kDefaultFont, 0, 0);
  uint8_t key = 0;
  typed = typePassword(kPasswordFieldX, kPasswordFieldY, key);
  return key != platform::keys::kEsc;
}

}  // namespace

bool chooseFirstPassword(std::string& password) {
  drawTitleScreen();
  ui::drawStatusBar();
  ui::drawKeyHints(true, true, false, false);
  ui::showHelpLine(kNewPasswordHelp);
  ui::HelpScope help(&ui::office::kHelpNewPassword);
  showQueuedNotices();
  for (;;) {
    std::string first, second;
    if (!askOnce(kNewLabel, first)) return false;
    if (first.empty()) {
      ui::showMessage(ui::kMsgPasswordInvalid);
      continue;
    }
    if (!isSingleCasePassword(first)) {
      // The password field accepts it only wholly in one case.
      ui::showNotice({std::string(ui::office::kSingleCasePasswordLines[0]),
                      std::string(ui::office::kSingleCasePasswordLines[1])},
                     ui::office::kCloseGoOn);
      continue;
    }
    if (!askOnce(kAgainLabel, second)) return false;
    if (first != second) {
      ui::showMessage(ui::kMsgPasswordsDiffer);
      continue;
    }
    password = first;
    return true;
  }
}

}  // namespace app
