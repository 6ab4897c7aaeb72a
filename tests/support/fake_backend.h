// A backend for unit tests: keys from a queue, a virtual clock, a fixed date,
// no display. When the queue runs dry, a key counts as waiting and reading it
// throws QuitRequested(3), as a key script that ran out does.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/backend.h"

namespace testing_support {

class FakeBackend : public platform::Backend {
 public:
  FakeBackend() { platform::setBackend(this); }
  ~FakeBackend() override { platform::setBackend(nullptr); }

  // Typed bytes, as they arrive from the keyboard.
  void type(std::string_view bytes) {
    for (char c : bytes) keys.push_back({static_cast<uint8_t>(c), scheduleMs});
  }
  void type(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) keys.push_back({b, scheduleMs});
  }
  // Keys typed after this are not waiting until ms more of virtual time.
  void wait(uint64_t ms) { scheduleMs = std::max(scheduleMs, nowMs) + ms; }
  // An extended key: 0 then its scan code.
  void typeExtended(uint8_t scan) { type({0, scan}); }

  bool openDisplay() override { return displayAvailable; }
  void closeDisplay() override {}
  bool keyPressed() override {
    ++polls;
    return keys.empty() || keys.front().at <= nowMs;
  }
  uint8_t readKey() override {
    if (keys.empty()) throw platform::QuitRequested(3);
    nowMs = std::max(nowMs, keys.front().at);
    uint8_t k = keys.front().byte;
    keys.pop_front();
    ++reads;
    return k;
  }
  void delay(unsigned ms) override {
    nowMs += ms;
    delays.push_back(ms);
  }
  // Ends at the front key's time when that comes within ms.
  bool waitForKey(unsigned ms) override {
    waits.push_back(ms);
    const uint64_t end = nowMs + ms;
    if (!keys.empty() && keys.front().at > end) {
      nowMs = end;
      return false;
    }
    if (!keys.empty()) nowMs = std::max(nowMs, keys.front().at);
    return true;
  }
  platform::Date today() override { return date; }

  struct Key {
    uint8_t byte;
    uint64_t at;  // virtual time from which it is waiting
  };
  std::deque<Key> keys;
  uint64_t scheduleMs = 0;
  std::vector<unsigned> delays;
  std::vector<unsigned> waits;  // what each waitForKey was asked for
  uint64_t nowMs = 0;
  long polls = 0;
  long reads = 0;
  bool displayAvailable = true;
  platform::Date date{2002, 3, 5, 2};
};

}  // namespace testing_support
