// Keyboard, time and date as the screens see them: one character at a time,
// extended keys as 0 followed by the scan code, blocking delays, the date.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace platform {

// Key codes the screens compare with.
namespace keys {
constexpr uint8_t kExtended = 0;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kTab = 9;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;
// Second bytes of extended keys.
constexpr uint8_t kUp = 72;
constexpr uint8_t kDown = 80;
constexpr uint8_t kLeft = 75;
constexpr uint8_t kRight = 77;
constexpr uint8_t kPgUp = 73;
constexpr uint8_t kPgDn = 81;
constexpr uint8_t kHome = 71;
constexpr uint8_t kEnd = 79;
constexpr uint8_t kIns = 82;
constexpr uint8_t kDel = 83;
constexpr uint8_t kF1 = 59;  // F1..F10 are 59..68
constexpr uint8_t kShiftTab = 15;
// Not a key of the keyboard: a letter typed in the window that code page 437
// has no byte for (an A with an acute, for example), so that a field can say
// it did not take it.
constexpr uint8_t kLackingLetter = 0xF0;
}  // namespace keys

// Thrown out of a key wait when the user asked to leave (window closed,
// SIGTERM/SIGINT/SIGHUP) or a key script ran out. The shell catches it and
// goes through the ordinary shutdown; exitCode is what the program returns.
class QuitRequested : public std::exception {
 public:
  explicit QuitRequested(int exitCode) : exitCode_(exitCode) {}
  int exitCode() const { return exitCode_; }
  const char* what() const noexcept override { return "quit requested"; }

 private:
  int exitCode_;
};

struct Date {
  int year = 2000;
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int weekday = 0;  // 0 = Sunday
};

// True when a key is waiting. Also true when a quit is pending, so that every
// wait loop goes on to readKey(), which then throws QuitRequested.
bool keyPressed();
// Waits for and returns the next character. Throws QuitRequested.
uint8_t readKey();
// Waits ms milliseconds (program time; headless runs advance a virtual clock).
void delay(unsigned ms);
// The wait of one blink step: until a key is waiting or ms milliseconds have
// passed, whichever comes first. True when it ended early because something
// waits for the program (a key or a quit); keyPressed() then says what.
bool waitForKey(unsigned ms);
// The system date (or the date fixed for a headless run).
Date today();

}  // namespace platform
