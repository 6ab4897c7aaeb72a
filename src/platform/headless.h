// The headless backend: keys from a parsed key script, a virtual clock that
// delays advance at once, screenshots on request, a fixed or system date.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/key_script.h"

namespace platform {

// Parses "YYYY-MM-DD" into a Date with its weekday; nullopt if malformed or
// not a calendar date.
std::optional<Date> parseIsoDate(std::string_view text);

// Whether screenshots can be written into `dir` (an existing directory this
// process may create files in); otherwise false with the reason in `error`.
bool shotsDirWritable(const std::string& dir, std::string& error);

class HeadlessBackend : public Backend {
 public:
  // `shotsDir` empty means shots are skipped; `today` empty means the system
  // date.
  HeadlessBackend(KeyScript script, std::string shotsDir, std::optional<Date> today);

  bool openDisplay() override { return true; }
  void closeDisplay() override {}
  bool keyPressed() override;
  uint8_t readKey() override;
  void delay(unsigned ms) override;
  bool waitForKey(unsigned ms) override;
  Date today() override;

  // Virtual program time in milliseconds.
  uint64_t nowMs() const { return nowMs_; }

 private:
  // Carries out the shots, quits and elapsed waits at the head of the
  // script; stops at a key or at a wait still running. With `jump` a running
  // wait is finished by moving the clock to its end.
  void runHeadItems(bool jump);
  // The shot, wait or quit due before the next key, if any.
  const KeyScript::Mark* headMark() const;
  // Starts the clock of a wait that has just come to the head.
  void armHeadWait();
  void takeShot(const std::string& name);
  // No key left: says so once and asks to leave with exit code 3.
  void scriptEnded();

  KeyScript script_;
  size_t nextKey_ = 0;
  size_t nextMark_ = 0;
  std::string shotsDir_;
  std::optional<Date> today_;
  uint64_t nowMs_ = 0;
  std::optional<uint64_t> waitUntil_;  // deadline of the wait at the head
  bool endAnnounced_ = false;
};

}  // namespace platform
