// The active backend and the keyboard functions that forward to it, plus the
// process-wide quit request that signals and window close set.
#include "platform/backend.h"

#include <csignal>
#include <ctime>
#include <thread>

#include "platform/quit_state.h"

namespace platform {

namespace {

Backend* active = nullptr;

// Written from signal handlers, so plain sig_atomic_t flags: the code first,
// then the flag that publishes it.
volatile std::sig_atomic_t quitFlag = 0;
volatile std::sig_atomic_t quitCode = 0;

extern "C" void onQuitSignal(int) {
  if (!quitFlag) {
    quitCode = 0;
    quitFlag = 1;
  }
}

}  // namespace

void setBackend(Backend* b) {
  active = b;
}
Backend* backend() {
  return active;
}

// The first request wins: a later SIGTERM does not turn an ended script's
// exit code 3 into 0, nor the other way round.
void requestQuit(int exitCode) {
  if (!quitFlag) {
    quitCode = static_cast<std::sig_atomic_t>(exitCode);
    quitFlag = 1;
  }
}

bool quitRequested() {
  return quitFlag != 0;
}
int pendingQuitCode() {
  return static_cast<int>(quitCode);
}

void throwIfQuitRequested() {
  if (quitFlag) throw QuitRequested(pendingQuitCode());
}

void clearQuitRequest() {
  quitFlag = 0;
  quitCode = 0;
}

void installQuitSignals() {
  struct sigaction sa {};
  sa.sa_handler = onQuitSignal;
  sigemptyset(&sa.sa_mask);
  // No SA_RESTART: a blocking wait should come back and see the flag.
  sa.sa_flags = 0;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

Date systemToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  Date d;
  d.year = local.tm_year + 1900;
  d.month = local.tm_mon + 1;
  d.day = local.tm_mday;
  d.weekday = local.tm_wday;
  return d;
}

// Without a backend nothing can type: a key counts as waiting and reading it
// ends the run as an exhausted key script does.
bool keyPressed() {
  return active == nullptr || active->keyPressed();
}

uint8_t readKey() {
  if (active == nullptr) {
    throwIfQuitRequested();
    throw QuitRequested(3);
  }
  return active->readKey();
}

void delay(unsigned ms) {
  if (active == nullptr) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  active->delay(ms);
}

// Without a backend a key always counts as waiting.
bool waitForKey(unsigned ms) {
  return active == nullptr || active->waitForKey(ms);
}

Date today() {
  return active == nullptr ? systemToday() : active->today();
}

}  // namespace platform
