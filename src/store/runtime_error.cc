// The run-time error report and the emergency save that runs before the
// program ends on it.
#include "store/runtime_error.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

#include "store/i18n.h"

namespace store {

namespace {

EmergencySave& emergencySave() {
  static EmergencySave save;
  return save;
}

ErrorNotice& errorNotice() {
  static ErrorNotice notice;
  return notice;
}

bool reporting = false;  // a report is out; the emergency save is running
int firstCode = 0;
int stepDepth = 0;

// Unwinds one failed emergency step.
struct StepFailed {};

void outOfMemory() {
  runtimeError(kOutOfMemory, "heap");
}

}  // namespace

void setEmergencySave(EmergencySave save) {
  emergencySave() = std::move(save);
}

void setErrorNotice(ErrorNotice notice) {
  errorNotice() = std::move(notice);
}

void runtimeError(int code, const char* place, const char* failedFile) {
  if (reporting) {
    std::fprintf(stderr, i18n::tr("orvi: emergency save: error %d at %s\n"), code, place);
    if (stepDepth > 0) throw StepFailed{};
    std::fflush(stderr);
    std::exit(firstCode);
  }
  reporting = true;
  firstCode = code;
  std::fprintf(stderr, "Runtime error %d at %s.\n", code, place);
  std::fflush(stderr);
  if (emergencySave()) emergencySave()(failedFile);
  if (errorNotice()) errorNotice()(code, place, failedFile);
  std::exit(code);
}

bool emergencyStep(const std::function<void()>& step) {
  ++stepDepth;
  try {
    step();
  } catch (const StepFailed&) {
    --stepDepth;
    return false;
  }
  --stepDepth;
  return true;
}

void installOutOfMemoryHandler() {
  std::set_new_handler(outOfMemory);
}

}  // namespace store
