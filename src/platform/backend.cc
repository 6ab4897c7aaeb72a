// The active backend and the keyboard functions that forward to it, plus the
// process-wide quit request that signals and window close set.
#include "platform/backend.h"

#include <csignal>
#include <ctime>
#include <deque>
#include <optional>
#include <thread>

#include "platform/quit_state.h"

namespace platform {

namespace {

Backend* active = nullptr;

// The help key. To see whether an F1 waits, the bytes at the head are read
// ahead of the program into `ahead`; a quit met while reading ahead is kept
// for the program's next read.
HelpKeyHandler helpHandler;
bool inHelp = false;
std::deque<uint8_t> ahead;
std::optional<int> deferredQuit;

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
  ahead.clear();
  deferredQuit.reset();
}

HelpKeyHandler setHelpKeyHandler(HelpKeyHandler handler) {
  HelpKeyHandler previous = std::move(helpHandler);
  helpHandler = std::move(handler);
  return previous;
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

namespace {

// Reads one more byte ahead when one is waiting and no quit is; false
// otherwise.
bool readAhead() {
  if (deferredQuit || !active->keyPressed() || quitRequested()) return false;
  try {
    ahead.push_back(active->readKey());
  } catch (const QuitRequested& q) {
    deferredQuit = q.exitCode();
    return false;
  }
  return true;
}

// When a handler is set and an F1 is at the head of the keys: takes it and
// runs the handler. True when it did.
bool takeHelpKey() {
  if (!helpHandler || inHelp || active == nullptr) return false;
  if (ahead.empty() && !readAhead()) return false;
  if (ahead.front() != keys::kExtended) return false;
  if (ahead.size() < 2 && !readAhead()) return false;
  if (ahead[1] != keys::kF1) return false;
  ahead.pop_front();
  ahead.pop_front();
  struct Guard {
    Guard() { inHelp = true; }
    ~Guard() { inHelp = false; }
  } guard;
  HelpKeyHandler handler = helpHandler;  // it may set handlers of its own
  handler();
  return true;
}

}  // namespace

// Without a backend nothing can type: a key counts as waiting and reading it
// ends the run as an exhausted key script does.
bool keyPressed() {
  if (active == nullptr) return true;
  while (takeHelpKey()) {
  }
  return !ahead.empty() || deferredQuit || active->keyPressed();
}

uint8_t readKey() {
  if (active == nullptr) {
    throwIfQuitRequested();
    throw QuitRequested(3);
  }
  for (;;) {
    if (takeHelpKey()) continue;
    if (!ahead.empty()) {
      const uint8_t b = ahead.front();
      ahead.pop_front();
      return b;
    }
    if (deferredQuit) {
      const int code = *deferredQuit;
      deferredQuit.reset();
      throw QuitRequested(code);
    }
    ahead.push_back(active->readKey());
  }
}

void delay(unsigned ms) {
  if (active == nullptr) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  active->delay(ms);
}

// Without a backend a key always counts as waiting. A waiting F1 is taken
// at the poll that follows (keyPressed), between two blinks.
bool waitForKey(unsigned ms) {
  if (active == nullptr) return true;
  if (!ahead.empty() || deferredQuit) return true;
  return active->waitForKey(ms);
}

Date today() {
  return active == nullptr ? systemToday() : active->today();
}

}  // namespace platform
