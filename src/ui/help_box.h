// The help box (F1): a box in the message box's style with the keys that act
// on the screen below it. Any key closes it and the screen is put back pixel
// for pixel, its drawing state too. Each screen says which help is its own.
#pragma once

#include "platform/backend.h"
#include "ui/office_texts.h"

namespace ui {

// Shows the box and waits for any key (both bytes of an extended key).
void showHelpBox(const office::HelpText& text);

// While it lives, F1 shows `text`'s help box; with nullptr, F1 goes to the
// screen as any other key (where any key has a meaning of its own). The
// scope it covers gives the help back to the one before it on leaving.
class HelpScope {
 public:
  explicit HelpScope(const office::HelpText* text);
  ~HelpScope();
  HelpScope(const HelpScope&) = delete;
  HelpScope& operator=(const HelpScope&) = delete;

 private:
  platform::HelpKeyHandler previous_;
};

}  // namespace ui
