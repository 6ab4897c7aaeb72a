// The title screen and the password field that guards the menus: the title
// texts, the starred six-character field with its blinking cursor, and the
// help text shown while the password is asked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/widgets.h"

namespace app {

// The help panel's text at the password prompt (small font size 4).
extern const ui::HelpTopic kPasswordHelp;

// Title texts on the light-grey background under the banner, and the
// "Password:" label.
void drawTitleScreen();

// The "Password:" label, in the 8 x 8 font, left of the field.
inline constexpr std::string_view kPasswordLabel = "Password:";
inline constexpr int kPasswordLabelX = 100, kPasswordLabelY = 385;

// The password field's input box and where its first character goes.
inline constexpr int kPasswordBoxX = 175, kPasswordBoxY = 380, kPasswordBoxChars = 8;
inline constexpr int16_t kPasswordFieldX = 177, kPasswordFieldY = 385;

// The password field with its first character at (x, y). The caller sets the
// 8 x 8 font and draws an empty input box first. Takes up to six of a-z A-Z
// 0-9 blank "/", echoing a star for each; Backspace takes the last one back.
// Ends on Enter or Esc, which it leaves in passwordKey, and returns whether
// the typed text is the password.
bool readPassword(int16_t x, int16_t y, uint8_t& passwordKey);

// The same field, returning the typed text instead of judging it.
std::string typePassword(int16_t x, int16_t y, uint8_t& passwordKey);

}  // namespace app
