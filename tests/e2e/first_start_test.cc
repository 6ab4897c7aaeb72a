// The first start with no password and no terminal: the title screen asks
// for the new password twice in its own box, stores only its hashes, and the
// next start logs in with it; Esc leaves with nothing written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/settings.h"
#include "platform/graphics.h"
#include "support/e2e.h"
#include "support/e2e_registers.h"
#include "support/notice_probe.h"
#include "support/screen_probe.h"

namespace {

namespace fs = std::filesystem;
using e2e::DataDir;

using testfiles::entries;

// The pixels of `text` on the shot that are not `colour`, and the pixels of
// the rectangle around it that are neither the text nor `ground`.
std::string textOnGround(const fs::path& shot, probe::Text text, uint8_t colour, uint8_t ground,
                         int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> got = e2e::readShot(shot);
  if (got.empty()) return "cannot read " + shot.string();
  probe::Screen want(gfx::kWidth * gfx::kHeight, ground);
  probe::paint(want, probe::mask(text), colour);
  return probe::differences(got, want, x1, y1, x2, y2);
}

// The label left of the password box, on the light-grey title screen.
std::string label(const fs::path& shot, int x, std::string_view text) {
  return textOnGround(shot, {gfx::kDefaultFont, 0, x, 385, text}, gfx::kBlue, gfx::kLightGrey, 20,
                      383, 173, 394);
}

// A message box line in blue, small font 5, inside the box's grey.
std::string message(const fs::path& shot, int x, int y, std::string_view text) {
  return textOnGround(shot, {gfx::kSmallFont, 5, x, y, text}, gfx::kBlue, gfx::kLightGrey, 200, 160,
                      440, 280);
}

class FirstStart : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR)); }
  DataDir d{false};
};

// The menu bar with "Profesor" highlighted: the user is logged in.
void expectMenuBar(const fs::path& shot) {
  std::vector<uint8_t> menu = e2e::readShot(shot);
  ASSERT_FALSE(menu.empty()) << shot;
  probe::Mask profesor = probe::mask({gfx::kSmallFont, 5, 40, 55, "Profesor"});
  long wrong = 0;
  for (size_t i = 0; i < profesor.size(); ++i) wrong += profesor[i] && menu[i] != gfx::kWhite;
  EXPECT_EQ(wrong, 0) << "the menu bar with Profesor highlighted: " << shot;
}

TEST_F(FirstStart, PasswordChosenOnTheTitleScreenLogsInAtOnceAndTheNextStart) {
  e2e::RunResult r = d.run("{shot new}ab 1/{Enter}{shot again}ab 1/{Enter}{shot menu}{Esc}");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(label(d.shots() / "new.png", 52, "Nuevo password:"), "");
  EXPECT_EQ(label(d.shots() / "again.png", 44, "Repita password:"), "");
  // No third entry: the two that agree log the user in.
  expectMenuBar(d.shots() / "menu.png");

  // Only the hashes, in a private file; the registers were saved on leaving.
  e2e::expectOnlyHashesOf(d, "ab 1/");
  const std::string conf = d.read("orvi.conf");
  for (const char* f : {"alumnos.dat", "mentor.dat", "tutor.dat", "asesor.dat"}) {
    EXPECT_TRUE(fs::exists(d.file(f))) << f;
  }

  // The next start asks for it as every start does and lets it in.
  r = d.run("{shot login}AB 1/{Enter}{shot menu}{Esc}");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(label(d.shots() / "login.png", 100, "Password:"), "");
  expectMenuBar(d.shots() / "menu.png");
  EXPECT_EQ(d.read("orvi.conf"), conf);
}

// A text in mixed case would never be accepted by the password field: it is
// refused with the reason, and the new password is asked for anew.
TEST_F(FirstStart, MixedCaseIsRefusedWithTheReasonAndAskedAgain) {
  e2e::RunResult r =
      d.run("Clave1{Enter}{shot mixed}{Enter}{shot anew}clave1{Enter}clave1{Enter}{Esc}");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(probe::notice(d.shots() / "mixed.png",
                          {"Escriba el password todo en", "minusculas o todo en mayusculas"},
                          ui::office::kCloseGoOn),
            "");
  EXPECT_EQ(label(d.shots() / "anew.png", 52, "Nuevo password:"), "");
  app::setCurrentSettings(app::loadSettings(d.data().string()));
  EXPECT_TRUE(app::passwordMatches("clave1"));
}

TEST_F(FirstStart, EmptyOrDifferentEntriesShowAMessageAndAskAgain) {
  e2e::RunResult r = d.run(
      "{Enter}{shot empty}{Enter}"
      "abc{Enter}abd{Enter}{shot differ}{Enter}{shot anew}"
      "abc{Enter}abc{Enter}{Esc}");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(message(d.shots() / "empty.png", 255, 200, "Password No valido"), "");
  EXPECT_EQ(
      textOnGround(d.shots() / "differ.png", {gfx::kSmallFont, 5, 257, 190, "Los dos passwords"},
                   gfx::kBlue, gfx::kLightGrey, 200, 160, 440, 203),
      "");
  EXPECT_EQ(textOnGround(d.shots() / "differ.png", {gfx::kSmallFont, 5, 278, 210, "no coinciden"},
                         gfx::kBlue, gfx::kLightGrey, 200, 204, 440, 280),
            "");
  EXPECT_EQ(label(d.shots() / "anew.png", 52, "Nuevo password:"), "");
  app::setCurrentSettings(app::loadSettings(d.data().string()));
  EXPECT_TRUE(app::passwordMatches("abc"));
  EXPECT_FALSE(app::passwordMatches("abd"));
}

TEST_F(FirstStart, EscLeavesWithNothingWritten) {
  for (const char* keys : {"{Esc}", "abc{Esc}", "abc{Enter}{Esc}", "abc{Enter}abc{Esc}",
                           "abc{Enter}abd{Enter}{Enter}{Esc}"}) {
    SCOPED_TRACE(keys);
    DataDir fresh(false);
    e2e::RunResult r = fresh.run(keys);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(entries(fresh.data()), std::vector<std::string>{"orvi.lock"});
  }
}

TEST_F(FirstStart, ScriptEndingBeforeThePasswordIsSetWritesNothing) {
  e2e::RunResult r = d.run("abc{Enter}");
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.err.find("orvi: key script ended"), std::string::npos) << r.err;
  EXPECT_EQ(entries(d.data()), std::vector<std::string>{"orvi.lock"});
}

}  // namespace
