// Tests of the notice box: its lines and closing key centred in a box sized
// to them, long lines broken at a blank or "/", only Enter or Esc closing it
// (and only that key used up), the screen restored pixel for pixel, also when
// a quit request unwinds its wait; and the %N fill-in of its texts.
#include "ui/notice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "support/screen_probe.h"

namespace {

using probe::Screen;

class NoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
    probe::fillPattern();
  }
  probe::RecordingBackend backend;
};

int widthOf(const std::string& s) {
  gfx::settextstyle(gfx::kSmallFont, 0, 5);
  return gfx::textwidth(s);
}

TEST_F(NoticeTest, LinesAndTheClosingKeyAreCentredInABoxSizedToThem) {
  const std::vector<std::string> lines = {"Disco lleno", "Los cambios confirmados quedan en disco"};
  const ui::NoticeLayout n = ui::noticeLayout(lines, "Pulse Enter para terminar");
  ASSERT_EQ(n.lines.size(), 3u);
  EXPECT_EQ(n.lines[2].text, "Pulse Enter para terminar");
  EXPECT_EQ(n.lines[2].y - n.lines[1].y, 40);  // a blank line before the key
  EXPECT_NEAR(n.x1 + n.x2, gfx::kWidth, 1);    // centred
  for (const ui::NoticeLine& l : n.lines) {
    EXPECT_NEAR(l.x + widthOf(l.text) / 2, (n.x1 + n.x2) / 2, 1) << l.text;
    EXPECT_GE(l.x, n.x1 + 20) << l.text;
  }
  // Never narrower than the message box.
  EXPECT_GE(ui::noticeLayout({"x"}, "y").x2 - ui::noticeLayout({"x"}, "y").x1, 260);
}

TEST_F(NoticeTest, ALineTooWideIsBrokenAtASlashOrABlank) {
  const std::string path = "/home/usuario/" + std::string(60, 'a') + "/" + std::string(30, 'b') +
                           "/respaldos/2002-03-05/alumnos.dat";
  const ui::NoticeLayout n = ui::noticeLayout({"Respaldo de hoy: " + path}, "Pulse Enter");
  ASSERT_GE(n.lines.size(), 3u);
  std::string joined;
  for (std::size_t i = 0; i + 1 < n.lines.size(); ++i) {
    EXPECT_LE(widthOf(n.lines[i].text), 600) << n.lines[i].text;
    const char last = n.lines[i].text.back();
    if (i + 2 < n.lines.size()) {
      EXPECT_TRUE(last == '/' || last == ':') << n.lines[i].text;
    }
    joined += n.lines[i].text + " ";
  }
  // Nothing lost but the blank at a break.
  auto squeeze = [](std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
  };
  EXPECT_EQ(squeeze(joined), squeeze("Respaldo de hoy: " + path));
  EXPECT_GE(n.x1, 0);
  EXPECT_LT(n.x2, gfx::kWidth);
}

TEST_F(NoticeTest, OnlyEnterOrEscClosesAndTheScreenIsRestored) {
  for (uint8_t closing : {platform::keys::kEnter, platform::keys::kEsc}) {
    const Screen before = probe::snapshot();
    backend.keys.clear();
    backend.type("abc");
    backend.typeExtended(platform::keys::kUp);
    backend.type({platform::keys::kBackspace, closing, 'x'});
    ui::showNotice({"Disco lleno"}, "Pulse Enter para terminar");
    EXPECT_EQ(probe::differences(probe::snapshot(), before), "");
    ASSERT_EQ(backend.keys.size(), 1u);
    EXPECT_EQ(backend.keys.front().byte, 'x');
  }
}

TEST_F(NoticeTest, QuitWhileWaitingUnwindsWithTheScreenRestored) {
  const Screen before = probe::snapshot();
  EXPECT_THROW(ui::showNotice({"Disco lleno"}, "Pulse Enter"), platform::QuitRequested);
  EXPECT_EQ(probe::differences(probe::snapshot(), before), "");
}

TEST(NoticeFillIn, ReplacesNumberedPlaceholders) {
  EXPECT_EQ(ui::fillIn("Se recuperaron %1 cambios", {"12"}), "Se recuperaron 12 cambios");
  EXPECT_EQ(ui::fillIn("%2 y %1, 100%", {"a", "b"}), "b y a, 100%");
  EXPECT_EQ(ui::fillIn("%3", {"a"}), "");
}

}  // namespace
