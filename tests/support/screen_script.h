// In-process screen scenarios shared by the registers' tests: a fake keyboard
// fed from a key script ("{shot NAME}" keeps the screen as it stands at the
// next key read), a printer that keeps its lines, and text-on-screen checks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics.h"
#include "platform/key_script.h"
#include "printer/printer.h"
#include "support/fake_backend.h"
#include "support/screen_probe.h"

namespace testing_support {

using probe::at;
using probe::Screen;
using probe::snapshot;

class ScriptBackend : public FakeBackend {
 public:
  void script(std::string_view text) {
    platform::KeyScript ks;
    std::string error;
    ASSERT_TRUE(platform::parseKeyScript(text, ks, error)) << error;
    for (const auto& item : ks.items()) {
      if (item.kind == platform::KeyScript::Item::kKey) {
        type({item.byte});
        ++typed_;
      } else if (item.kind == platform::KeyScript::Item::kShot) {
        shotAt_.emplace(typed_, item.name);
      }
    }
  }
  uint8_t readKey() override {
    auto it = shotAt_.find(reads);
    if (it != shotAt_.end()) {
      shots[it->second] = snapshot();
      shotAt_.erase(it);
    }
    return FakeBackend::readKey();
  }
  // Delays of the pressed-button look.
  long presses() const { return std::count(delays.begin(), delays.end(), 200u); }
  std::map<std::string, Screen> shots;

 private:
  long typed_ = 0;
  std::multimap<long, std::string> shotAt_;
};

class CapturePrinter : public printer::Printer {
 public:
  void beginPrintout(std::string_view) override { ++printouts; }
  void printLine(std::string_view cp437) override { lines.emplace_back(cp437); }
  void endPrintout() override { ++ended; }
  std::vector<std::string> lines;
  int printouts = 0, ended = 0;
};

// A screen run on a key script, with the graphics ready for tests.
class ScreenScriptTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR)); }
  // Feeds the script, then runs the screen, which must end it.
  void runScreen(const std::function<void()>& screen, std::string_view script) {
    keys_.script(script);
    screen();
    EXPECT_TRUE(keys_.keys.empty()) << "the screen left before the script ended";
  }
  const Screen& shot(const std::string& name) { return keys_.shots.at(name); }
  ScriptBackend keys_;
};

// The same for screens that work on one register's list.
template <typename List>
class ListScreenTest : public ScreenScriptTest {
 protected:
  // Feeds the script, then runs the screen on list_, which must end it.
  void run(const std::function<void(List&)>& screen, std::string_view script) {
    runScreen([&] { screen(list_); }, script);
  }
  List list_;
};

// The pixels `text` lights when drawn alone in the given style at (x, y).
// Draws on the screen, which is cleared before and after.
inline probe::Mask textMask(int font, int size, int x, int y, std::string_view text) {
  return probe::mask({font, size, x, y, text});
}

// Whether every pixel of the text's mask shows `colour` on the screen.
inline ::testing::AssertionResult textShown(const Screen& s, const std::vector<bool>& mask,
                                            uint8_t colour) {
  long lit = 0;
  for (std::size_t i = 0; i < mask.size(); ++i) {
    if (!mask[i]) continue;
    ++lit;
    if (s[i] != colour) {
      return ::testing::AssertionFailure()
             << "pixel (" << i % gfx::kWidth << ", " << i / gfx::kWidth << ") is " << int(s[i])
             << ", want " << int(colour);
    }
  }
  if (lit == 0) return ::testing::AssertionFailure() << "the text lights no pixel";
  return ::testing::AssertionSuccess();
}

// The same for `text` drawn alone in the small font at (x, y); a failure
// names the text.
inline ::testing::AssertionResult textShown(const Screen& s, int x, int y, std::string_view text,
                                            uint8_t colour, int size = 4) {
  ::testing::AssertionResult shown =
      textShown(s, textMask(gfx::kSmallFont, size, x, y, text), colour);
  if (shown) return shown;
  return ::testing::AssertionFailure() << "\"" << text << "\": " << shown.message();
}

// Pixels of `colour` within the rectangle (corners included).
inline long countColour(const Screen& s, int x1, int y1, int x2, int y2, uint8_t colour) {
  long n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += at(s, x, y) == colour;
  return n;
}

// Blue pixels on the top edge of the dotted focus frame of a form button at
// (x, y) whose label has `labelLength` characters.
inline long focusFrameBlue(const Screen& s, int x, int y, int labelLength) {
  return countColour(s, x + 2, y + 2, x + 7 * labelLength + 22, y + 2, gfx::kBlue);
}

// Whether the screen shows, within the rectangle, every pixel that `draw`
// paints on a screen of another colour (the widget drawn alone).
template <typename Draw>
::testing::AssertionResult drawnLike(const Screen& s, int x1, int y1, int x2, int y2, Draw draw) {
  probe::fill(gfx::kBlack);
  draw();
  const Screen want = snapshot();
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (at(want, x, y) != gfx::kBlack && at(s, x, y) != at(want, x, y)) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << int(at(s, x, y)) << ", want "
               << int(at(want, x, y));
      }
  return ::testing::AssertionSuccess();
}

}  // namespace testing_support
