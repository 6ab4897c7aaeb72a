// The run-time error report: one line "Runtime error N at PLACE." on standard
// error and exit code N. Before ending, every register changed since its last
// save is still saved (except the one whose file just failed), so no typed
// work is lost.
#pragma once

#include <functional>

namespace store {

constexpr int kShortRead = 100;
constexpr int kShortWrite = 101;
constexpr int kOutOfMemory = 203;

// What to save before ending on an error. `failedFile` names the data file
// whose operation failed (nullptr when none did, e.g. the printer).
using EmergencySave = std::function<void(const char* failedFile)>;
void setEmergencySave(EmergencySave save);

// What tells the user in the window, after the emergency save and before the
// program ends (the report's line is on standard error by then).
using ErrorNotice = std::function<void(int code, const char* place, const char* failedFile)>;
void setErrorNotice(ErrorNotice notice);

// Reports and ends the program. Safe to reach again from inside the
// emergency save: a failure inside an emergencyStep skips that step only;
// anywhere else it ends at once. The exit code is the first error's number.
[[noreturn]] void runtimeError(int code, const char* place, const char* failedFile = nullptr);

// The emergency save runs each register's save through this, so that one
// register failing does not keep the others from being saved. Returns
// whether the step completed.
bool emergencyStep(const std::function<void()>& step);

// Makes running out of memory end the program with error 203.
void installOutOfMemoryHandler();

}  // namespace store
