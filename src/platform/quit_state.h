// What the backends share beyond backend.h: the pending quit's exit code, the
// throw at a key wait, and the system date.
#pragma once

#include "platform/keyboard.h"

namespace platform {

// The exit code of the pending quit; meaningful only when quitRequested().
int pendingQuitCode();
// Throws QuitRequested(pendingQuitCode()) when a quit is pending.
void throwIfQuitRequested();
// Forgets a pending quit (tests run several quits in one process).
void clearQuitRequest();

// Today's local date from the system clock.
Date systemToday();

}  // namespace platform
