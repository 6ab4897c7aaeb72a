// Headless runs: the program asks for keys exactly as in the window, and the
// key script answers, on a virtual clock so that runs take no real time.
#include "platform/headless.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/graphics.h"
#include "platform/quit_state.h"

namespace platform {

namespace {

bool leapYear(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // `m` must be 1 to 12, as it indexes the table unchecked; parseIsoDate tests the month before it
  // calls this.
  return m == 2 && leapYear(y) ? 29 : kDays[m - 1];
}

// 0 = Sunday (Sakamoto's method).
int weekdayOf(int y, int m, int d) {
  static constexpr int kOffset[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count as the end of the year before, so a leap day only shifts the dates
  // after it. For 2024-03-01 the sum is 2024 + 506 - 20 + 5 + 2 + 1 = 2518, and 2518 % 7 = 5, a
  // Friday.
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + kOffset[m - 1] + d) % 7;
}

bool digits(std::string_view s, int& value) {
  value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return !s.empty();
}

}  // namespace

std::optional<Date> parseIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  Date d;
  if (!digits(text.substr(0, 4), d.year) || !digits(text.substr(5, 2), d.month) ||
      !digits(text.substr(8, 2), d.day)) {
    return std::nullopt;
  }
  if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 ||
      d.day > daysInMonth(d.year, d.month)) {
    return std::nullopt;
  }
  d.weekday = weekdayOf(d.year, d.month, d.day);
  return d;
}

HeadlessBackend::HeadlessBackend(KeyScript script, std::string shotsDir, std::optional<Date> today)
    : script_(std::move(script)), shotsDir_(std::move(shotsDir)), today_(today) {
  armHeadWait();
}

const KeyScript::Mark* HeadlessBackend::headMark() const {
  if (nextMark_ < script_.marks.size() && script_.marks[nextMark_].at == nextKey_) {
    return &script_.marks[nextMark_];
  }
  return nullptr;
}

void HeadlessBackend::armHeadWait() {
  const KeyScript::Mark* m = headMark();
  // A deadline already set is kept, so repeated calls while the same wait is at the head don't
  // prolong it.
  if (!waitUntil_ && m != nullptr && m->kind == KeyScript::Item::kWait) {
    waitUntil_ = nowMs_ + m->arg;
  }
}

void HeadlessBackend::runHeadItems(bool jump) {
  while (const KeyScript::Mark* m = headMark()) {
    switch (m->kind) {
      case KeyScript::Item::kKey:
        break;
      case KeyScript::Item::kWait:
        armHeadWait();
        if (nowMs_ < *waitUntil_) {
          if (!jump) return;
          nowMs_ = *waitUntil_;
        }
        // Cleared before the next mark is armed, or a second wait in a row would inherit this
        // deadline. With `jump` at time 0, waits of 100 and 50 end at 100 and then 150.
        waitUntil_.reset();
        break;
      case KeyScript::Item::kShot:
        takeShot(script_.shotNames[m->arg]);
        break;
      case KeyScript::Item::kQuit:
        requestQuit(0);
        break;
    }
    ++nextMark_;
    armHeadWait();
  }
}

bool shotsDirWritable(const std::string& dir, std::string& error) {
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0) {
    error = "cannot write screenshots to " + dir + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = "cannot write screenshots to " + dir + ": not a directory";
    return false;
  }
  // Creating a file in a directory takes both write and search permission on it.
  if (access(dir.c_str(), W_OK | X_OK) != 0) {
    error = "cannot write screenshots to " + dir + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void HeadlessBackend::takeShot(const std::string& name) {
  if (shotsDir_.empty()) return;
  std::string path = shotsDir_ + "/" + name + ".png";
  if (!gfx::writeScreenshot(path)) {
    std::fprintf(stderr, "orvi: cannot write %s\n", path.c_str());
  }
}

void HeadlessBackend::scriptEnded() {
  if (!endAnnounced_) {
    endAnnounced_ = true;
    std::fputs("orvi: key script ended\n", stderr);
  }
  requestQuit(3);
}

bool HeadlessBackend::keyPressed() {
  // True on a quit as well, so that a caller polling for a key goes on to readKey, which throws.
  if (quitRequested()) return true;
  runHeadItems(false);
  if (quitRequested()) return true;
  if (headMark() != nullptr) return false;  // a wait still running
  if (nextKey_ >= script_.keys.size()) {
    scriptEnded();
    return true;
  }
  return true;
}

uint8_t HeadlessBackend::readKey() {
  throwIfQuitRequested();
  runHeadItems(true);
  // Checked again because the items just run may include a quit; the check after scriptEnded keeps
  // `nextKey_` from indexing past the last key.
  throwIfQuitRequested();
  if (nextKey_ >= script_.keys.size()) scriptEnded();
  throwIfQuitRequested();
  uint8_t key = static_cast<uint8_t>(script_.keys[nextKey_++]);
  // A wait that follows this key is timed from the moment the key is read, so delays made before
  // the next poll count towards it.
  armHeadWait();
  return key;
}

void HeadlessBackend::delay(unsigned ms) {
  nowMs_ += ms;
}

// A blink step ends early unless a wait at the head of the script runs past
// it. Nothing is carried out here: shots are taken at the poll that follows,
// so that they show a field between two blinks, as the poll always has.
bool HeadlessBackend::waitForKey(unsigned ms) {
  const uint64_t stepEnd = nowMs_ + ms;
  const KeyScript::Mark* m = headMark();
  if (!quitRequested() && m != nullptr && m->kind == KeyScript::Item::kWait) {
    armHeadWait();
    // From 1000 with `ms` 200, a wait until 1500 moves the clock to 1200 and returns false; one
    // until 1100 moves it to 1100 and returns true.
    if (*waitUntil_ > stepEnd) {
      nowMs_ = stepEnd;
      return false;
    }
    // The deadline may already have passed, and the clock must not run backwards.
    nowMs_ = std::max(nowMs_, *waitUntil_);
  }
  return true;
}

Date HeadlessBackend::today() {
  return today_ ? *today_ : systemToday();
}

}  // namespace platform
