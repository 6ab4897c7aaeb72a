// Tests of the password field: which characters it takes and echoes, the
// six-character limit, Backspace, the blinking cursor, and the judgement of
// the typed text against the stored password.
#include "app/title.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/settings.h"
#include "platform/graphics.h"
#include "support/screen_probe.h"
#include "ui/widgets.h"

namespace {

using namespace std::string_literals;

constexpr int kX = 177, kY = 385;

// Hashing is slow on purpose, so each password is hashed once.
void usePassword(const std::string& password) {
  static std::map<std::string, app::Settings> cache;
  auto it = cache.find(password);
  if (it == cache.end()) {
    app::Settings s;
    app::setPassword(s, password);
    it = cache.emplace(password, s).first;
  }
  app::setCurrentSettings(it->second);
}

// Whether character cell n of the field holds any dark-grey ink.
bool inked(const probe::Screen& s, int n) {
  for (int y = kY; y < kY + 8; ++y)
    for (int x = kX + 8 * n; x < kX + 8 * n + 8; ++x)
      if (probe::at(s, x, y) == gfx::kDarkGrey) return true;
  return false;
}
// Cells 0 to 6: six stars and the cursor after them (cell 7 meets the
// box's dark right edge).
int inkedCells(const probe::Screen& s) {
  int n = 0;
  for (int i = 0; i < 7; ++i) n += inked(s, i);
  return n;
}

class PasswordFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
    gfx::setbkcolor(gfx::kLightGrey);
    gfx::cleardevice();
    ui::drawInputBox(175, 380, 8);
    gfx::settextstyle(gfx::kDefaultFont, 0, 0);
  }
  probe::RecordingBackend backend;
};

struct FieldCase {
  const char* what;
  std::string password;
  std::string keys;
  bool accepted;
  uint8_t endKey;
  int stars;  // left on screen when the field ends
};
const FieldCase kFieldCases[] = {
    {"exact", "clave1", "clave1\r", true, 13, 6},
    {"all capitals", "clave1", "CLAVE1\r", true, 13, 6},
    {"mixed case", "clave1", "Clave1\r", false, 13, 6},
    {"seventh ignored", "clave1", "clave1x\r", true, 13, 6},
    {"Backspace after the seventh takes the sixth", "clave1", "clave1x\b\r", false, 13, 5},
    {"Backspace on empty and mid-word", "clave1", "\b\bclavx\be1\r", true, 13, 6},
    {"right text ended with Esc", "clave1", "clave1\x1b", true, 27, 6},
    {"wrong text ended with Esc", "clave1", "clave\x1b", false, 27, 5},
    {"empty", "clave1", "\r", false, 13, 0},
    {"arrows type H P K M", "hpkm", "\0H\0P\0K\0M\r"s, true, 13, 4},
    {"arrows then Esc", "hpkm", "\0H\0P\0K\0M"s + "\x1b", true, 27, 4},
    {"trailing blank", "hpkm", "hpkm \r", false, 13, 5},
    {"other characters ignored", "hpkm", "h.p-k\tm\xA4\r", true, 13, 4},
    {"blank and slash taken", "a/ 9", "a/ 9\r", true, 13, 4},
};

TEST_F(PasswordFieldTest, TakesJudgesAndEchoesAsTyped) {
  for (const FieldCase& c : kFieldCases) {
    SCOPED_TRACE(c.what);
    SetUp();
    usePassword(c.password);
    backend.keys.clear();
    backend.type(c.keys);
    uint8_t key = 0;
    EXPECT_EQ(app::readPassword(kX, kY, key), c.accepted);
    EXPECT_EQ(key, c.endKey);
    EXPECT_TRUE(backend.keys.empty());
    probe::Screen s = probe::snapshot();
    EXPECT_EQ(inkedCells(s), c.stars);
    for (int i = 0; i < c.stars; ++i) EXPECT_TRUE(inked(s, i)) << "cell " << i;
  }
}

TEST_F(PasswordFieldTest, CursorBlinks50MsAfterTheLastStar) {
  usePassword("clave1");
  backend.type("clave1");
  // Typed ahead, the six keys cost no time; the Enter comes at 800 ms.
  backend.wait(800);
  backend.type("\r");
  uint8_t key = 0;
  app::readPassword(kX, kY, key);

  // Each waiting key cuts its first blink step short: one wait per key and
  // no time gone. Then 50 ms shown, 50 ms hidden, until the Enter comes at
  // the end of the eighth hidden step. No plain delay.
  ASSERT_EQ(backend.waits.size(), 6u + 16u);
  for (unsigned ms : backend.waits) EXPECT_EQ(ms, 50u);
  EXPECT_TRUE(backend.delays.empty());
  EXPECT_EQ(backend.nowMs, 800u);
  // At each key's step the stars so far and the cursor after them.
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(inkedCells(backend.atWait[k]), k + 1) << "key " << k;
    EXPECT_TRUE(inked(backend.atWait[k], k)) << "key " << k;
  }
  // After six: the last star at x + 40, the cursor at x + 48, blinking.
  for (std::size_t d = 6; d < backend.atWait.size(); d += 2) {
    EXPECT_EQ(inkedCells(backend.atWait[d]), 7);
    EXPECT_TRUE(inked(backend.atWait[d], 6));
    EXPECT_EQ(inkedCells(backend.atWait[d + 1]), 6);
    EXPECT_FALSE(inked(backend.atWait[d + 1], 6));
  }
  // The field ends with the cursor gone and the box white behind the stars.
  probe::Screen end = probe::snapshot();
  EXPECT_FALSE(inked(end, 6));
  EXPECT_EQ(probe::at(end, kX + 48 + 3, kY + 3), gfx::kWhite);
}

}  // namespace
