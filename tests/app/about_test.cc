// Tests of the about box: drawn over the screen while it waits, exactly one
// key read, and the screen under it put back pixel for pixel.
#include "app/about.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/graphics.h"
#include "support/screen_probe.h"

namespace {

class AboutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
    probe::fillPattern();
  }
  probe::RecordingBackend backend;
};

TEST_F(AboutTest, ShowsTheBoxUntilOneKeyThenRestoresTheScreen) {
  const probe::Screen before = probe::snapshot();
  backend.type({0, 75});  // Left: only the zero is taken
  app::showAbout();

  EXPECT_EQ(backend.reads, 1);
  ASSERT_EQ(backend.keys.size(), 1u);
  EXPECT_EQ(backend.keys.front().byte, 75);
  EXPECT_EQ(probe::differences(probe::snapshot(), before), "");
  EXPECT_EQ(gfx::drawState().font, gfx::kDefaultFont);

  ASSERT_TRUE(backend.atFirstRead.has_value());
  const probe::Screen& shown = *backend.atFirstRead;
  // Raised outer bevel, blue header, light-grey body, the date button.
  EXPECT_EQ(probe::at(shown, 170, 110), gfx::kWhite);
  EXPECT_EQ(probe::at(shown, 440, 340), gfx::kDarkGrey);
  EXPECT_EQ(probe::at(shown, 177, 162), gfx::kBlue);
  EXPECT_EQ(probe::at(shown, 430, 200), gfx::kLightGrey);
  EXPECT_EQ(probe::at(shown, 300, 330), gfx::kDarkGrey);
  // Nothing outside the rectangle changes.
  EXPECT_EQ(probe::differences(shown, before, 0, 0, 639, 109), "");
  EXPECT_EQ(probe::differences(shown, before, 0, 341, 639, 479), "");
  EXPECT_EQ(probe::differences(shown, before, 0, 110, 169, 340), "");
  EXPECT_EQ(probe::differences(shown, before, 441, 110, 639, 340), "");

  // Texts in their colours: the header's white over light-blue shadows,
  // the blue credits and date in the body.
  auto count = [&](int x1, int y1, int x2, int y2, uint8_t c) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += probe::at(shown, x, y) == c;
    return n;
  };
  EXPECT_GT(count(176, 116, 434, 164, gfx::kWhite), 0);
  EXPECT_GT(count(176, 116, 434, 164, gfx::kLightBlue), 0);
  EXPECT_GT(count(176, 171, 434, 200, gfx::kWhite), 0);
  EXPECT_GT(count(176, 215, 434, 280, gfx::kBlue), 0);
  EXPECT_GT(count(181, 306, 299, 329, gfx::kBlue), 0);
}

TEST_F(AboutTest, AnyKeyCloses) {
  for (uint8_t key : std::initializer_list<uint8_t>{13, 27, 'x', 0}) {
    SCOPED_TRACE(int(key));
    probe::fillPattern();
    const probe::Screen before = probe::snapshot();
    backend.keys.clear();
    backend.type({key});
    app::showAbout();
    EXPECT_TRUE(backend.keys.empty());
    EXPECT_EQ(probe::differences(probe::snapshot(), before), "");
  }
}

}  // namespace
