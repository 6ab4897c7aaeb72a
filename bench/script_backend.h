// A backend for benchmarks: keys from a fixed script, always waiting; delays
// and blink steps cost nothing, so what is measured is the program's own work.
#pragma once

#include <cstdint>
#include <string>

#include "platform/backend.h"

namespace bench {

class ScriptBackend : public platform::Backend {
 public:
  void rewind(const std::string& script) {
    next_ = script.data();
    end_ = script.data() + script.size();
  }
  bool openDisplay() override { return false; }
  void closeDisplay() override {}
  bool keyPressed() override { return true; }
  uint8_t readKey() override {
    if (next_ == end_) throw platform::QuitRequested(3);
    return static_cast<uint8_t>(*next_++);
  }
  void delay(unsigned) override {}
  // A key is always waiting.
  bool waitForKey(unsigned) override { return true; }
  platform::Date today() override { return {}; }

 private:
  const char* next_ = nullptr;
  const char* end_ = nullptr;
};

}  // namespace bench
