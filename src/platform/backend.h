// The seam between the program and where its keys come from and its pixels
// go: the SDL2 window, the headless key-script runner, or a test double.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/keyboard.h"

namespace platform {

class Backend {
 public:
  virtual ~Backend() = default;
  // Called by initgraph / closegraph. openDisplay returns false when no
  // display can be had (then graphics do not start).
  virtual bool openDisplay() = 0;
  virtual void closeDisplay() = 0;
  virtual bool keyPressed() = 0;
  virtual uint8_t readKey() = 0;
  virtual void delay(unsigned ms) = 0;
  // See platform::waitForKey.
  virtual bool waitForKey(unsigned ms) = 0;
  virtual Date today() = 0;
};

// The backend the keyboard functions and initgraph talk to. Not owned.
void setBackend(Backend* backend);
Backend* backend();

// F1 wherever the program reads or waits for keys: while a handler is set,
// an F1 (0, 59) at the head of the keys goes to it instead of to the screen,
// and the wait goes on as though it had not come. The handler reads its own
// keys, which F1 does not reach. Returns the handler it replaces.
using HelpKeyHandler = std::function<void()>;
HelpKeyHandler setHelpKeyHandler(HelpKeyHandler handler);

// Signals and window close set this; the next key wait throws QuitRequested.
void requestQuit(int exitCode = 0);
bool quitRequested();
// Installs SIGTERM, SIGINT and SIGHUP handlers that call requestQuit.
void installQuitSignals();

}  // namespace platform
