// Headless backend: waits on the virtual clock, shots taken at the next key
// query, quit items, the end of the script, and quit signals.
#include "platform/headless.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <memory>

#include "platform/graphics.h"
#include "platform/quit_state.h"

namespace {

namespace fs = std::filesystem;
using platform::HeadlessBackend;
using platform::KeyScript;
using platform::QuitRequested;

// A script that does not parse fails the test with the parser's message, but the test runs on with
// whatever the script holds by then.
KeyScript parse(const std::string& text) {
  KeyScript script;
  std::string error;
  EXPECT_TRUE(platform::parseKeyScript(text, script, error)) << error;
  return script;
}

// Gives the exit code carried by the quit that readKey throws, or -1 when a key came back instead,
// so a missing quit can't be mistaken for code 0 or 3.
int quitCodeOfReadKey(HeadlessBackend& b) {
  try {
    b.readKey();
  } catch (const QuitRequested& q) {
    return q.exitCode();
  }
  return -1;
}

// Pixels lie row by row, three bytes each, with no padding: at(3, 4) in a 640 wide image starts at
// byte (4 * 640 + 3) * 3 = 7689. There is no bounds check, so a caller must stay inside width and
// height.
struct Png {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  gfx::Rgb at(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

bool readPng(const fs::path& path, Png& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The format has to be set before PNG_IMAGE_SIZE, which computes the buffer size from it, and
  // before the read that converts to it.
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The quit request outlives a single test, so one left standing would end the key waits of the
    // next.
    platform::clearQuitRequest();
    // The process id keeps test processes running side by side from deleting each other's shots.
    shots_ = fs::path(::testing::TempDir()) / ("headless-shots-" + std::to_string(getpid()));
    fs::remove_all(shots_);
    fs::create_directories(shots_);
  }
  void TearDown() override {
    platform::clearQuitRequest();
    // A backend that a test registered is a local of its body and already destroyed here, so the
    // pointer must not stay behind.
    platform::setBackend(nullptr);
    fs::remove_all(shots_);
  }
  std::unique_ptr<HeadlessBackend> make(const std::string& text) {
    return std::make_unique<HeadlessBackend>(parse(text), shots_.string(), std::nullopt);
  }
  fs::path shots_;
};

TEST_F(HeadlessTest, KeysComeInOrderWithExtendedKeysAsTwoBytes) {
  auto b = make("a{Up}{#7}");
  // Three script items give four bytes: the extended key Up is a 0 followed by its code 72, while
  // {#7} is the single byte 7.
  for (uint8_t expected : {uint8_t{'a'}, uint8_t{0}, uint8_t{72}, uint8_t{7}}) {
    EXPECT_TRUE(b->keyPressed());
    EXPECT_EQ(b->readKey(), expected);
  }
}

TEST_F(HeadlessTest, WaitHoldsTheNextKeyUntilProgramTimePassed) {
  auto b = make("a{wait 100}b");
  EXPECT_EQ(b->readKey(), 'a');
  b->delay(30);  // time spent after the key counts toward the wait
  EXPECT_FALSE(b->keyPressed());
  // 30 + 60 = 90 ms is still short of the 100; the next 10 complete it.
  b->delay(60);
  EXPECT_FALSE(b->keyPressed());
  b->delay(10);
  EXPECT_TRUE(b->keyPressed());
  EXPECT_EQ(b->readKey(), 'b');
  EXPECT_EQ(b->nowMs(), 100u);
}

TEST_F(HeadlessTest, ReadKeyDuringAWaitJumpsTheClock) {
  auto b = make("{wait 250}{wait 50}x");
  b->delay(20);
  // The 20 ms already spent count toward the first wait, so the clock jumps by the remaining 280
  // to 250 + 50 = 300.
  EXPECT_EQ(b->readKey(), 'x');
  EXPECT_EQ(b->nowMs(), 300u);
}

TEST_F(HeadlessTest, ShotShowsTheScreenAtTheNextKeyQuery) {
  ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
  gfx::setbkcolor(gfx::kBlack);
  gfx::cleardevice();
  auto b = make("a{shot one}{wait 10}{shot two}b");
  EXPECT_EQ(b->readKey(), 'a');
  gfx::putpixel(3, 4, gfx::kYellow);
  // Reading "a" doesn't take the shot that follows it, which gives the program time to draw its
  // response to the key first.
  EXPECT_FALSE(fs::exists(shots_ / "one.png"));
  EXPECT_FALSE(b->keyPressed());  // takes "one", then waits
  gfx::putpixel(3, 4, gfx::kLightBlue);
  EXPECT_FALSE(fs::exists(shots_ / "two.png"));
  EXPECT_EQ(b->readKey(), 'b');  // jumps the wait, takes "two"

  Png one, two;
  ASSERT_TRUE(readPng(shots_ / "one.png", one));
  ASSERT_TRUE(readPng(shots_ / "two.png", two));
  EXPECT_EQ(one.width, 640);
  EXPECT_EQ(one.height, 480);
  // The same pixel is yellow in one shot and light blue in the other, so each holds the screen of
  // its own moment; the neighbour at (4, 4) was never drawn on.
  gfx::Rgb y = one.at(3, 4), lb = two.at(3, 4), bg = one.at(4, 4);
  EXPECT_EQ((std::array{y.r, y.g, y.b}), (std::array<uint8_t, 3>{0xFF, 0xFF, 0x55}));
  EXPECT_EQ((std::array{lb.r, lb.g, lb.b}), (std::array<uint8_t, 3>{0x55, 0x55, 0xFF}));
  EXPECT_EQ((std::array{bg.r, bg.g, bg.b}), (std::array<uint8_t, 3>{0, 0, 0}));
}

// A blink step's wait runs to its end while a wait holds the next key, and
// ends at once, taking no time, when a key or a shot is next. It takes no
// shot itself: the poll after it does, so a shot shows the field between
// two blinks.
TEST_F(HeadlessTest, BlinkStepEndsWhenTheNextKeyIsDue) {
  ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
  auto b = make("a{wait 50}{shot s}b");
  EXPECT_TRUE(b->waitForKey(20));  // "a" is waiting
  EXPECT_EQ(b->nowMs(), 0u);
  EXPECT_EQ(b->readKey(), 'a');
  EXPECT_FALSE(b->waitForKey(20));
  EXPECT_FALSE(b->waitForKey(20));
  EXPECT_EQ(b->nowMs(), 40u);
  // Two steps used 40 of the 50 ms, so this one stops at 50 instead of running on to 60.
  EXPECT_TRUE(b->waitForKey(20));  // the wait ends 10 ms into this step
  EXPECT_EQ(b->nowMs(), 50u);
  EXPECT_TRUE(b->waitForKey(20));  // the shot is next, not a wait
  EXPECT_EQ(b->nowMs(), 50u);
  EXPECT_FALSE(fs::exists(shots_ / "s.png"));
  EXPECT_TRUE(b->keyPressed());
  EXPECT_TRUE(fs::exists(shots_ / "s.png"));
  EXPECT_EQ(b->readKey(), 'b');
}

TEST_F(HeadlessTest, NoShotsDirectoryMeansNoShots) {
  ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
  HeadlessBackend b(parse("{shot x}a"), "", std::nullopt);
  // The shot item is still consumed, so the key behind it arrives.
  EXPECT_EQ(b.readKey(), 'a');
  EXPECT_TRUE(fs::is_empty(shots_));
}

TEST_F(HeadlessTest, EndOfScriptSaysSoOnceAndQuitsWithThree) {
  auto b = make("a");
  EXPECT_EQ(b->readKey(), 'a');
  ::testing::internal::CaptureStderr();
  // The ended script counts as a key waiting, so a program that polls before reading goes on to
  // readKey, where the quit is thrown.
  EXPECT_TRUE(b->keyPressed());
  EXPECT_EQ(quitCodeOfReadKey(*b), 3);
  EXPECT_EQ(quitCodeOfReadKey(*b), 3);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "orvi: key script ended\n");
}

TEST_F(HeadlessTest, QuitItemIsAWindowClose) {
  auto b = make("a{quit}b");
  EXPECT_EQ(b->readKey(), 'a');
  ::testing::internal::CaptureStderr();
  // The poll itself raises the quit request, and readKey then throws code 0 without delivering
  // "b".
  EXPECT_TRUE(b->keyPressed());
  EXPECT_TRUE(platform::quitRequested());
  EXPECT_EQ(quitCodeOfReadKey(*b), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(HeadlessTest, QuitSignalsEndTheNextKeyWaitWithZero) {
  platform::installQuitSignals();
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    // Each signal must raise the request by itself, not find it set by the one before.
    platform::clearQuitRequest();
    auto b = make("{wait 1000}abc");
    ASSERT_EQ(std::raise(sig), 0);
    b->delay(5);  // a delay does not throw; the key wait does
    // Only 5 of the 1000 ms have passed, so it is the quit that makes this true, not a key.
    EXPECT_TRUE(b->keyPressed()) << sig;
    EXPECT_EQ(quitCodeOfReadKey(*b), 0) << sig;
  }
}

TEST_F(HeadlessTest, KeyboardFunctionsForwardToTheActiveBackend) {
  platform::Date fixed{2002, 3, 5, 2};
  HeadlessBackend b(parse("{wait 40}q"), "", fixed);
  // The free functions below reach this object through the registered pointer, so it has to
  // outlive those calls.
  platform::setBackend(&b);
  EXPECT_FALSE(platform::keyPressed());
  platform::delay(40);
  EXPECT_TRUE(platform::keyPressed());
  EXPECT_EQ(platform::readKey(), 'q');
  platform::Date d = platform::today();
  EXPECT_EQ((std::array{d.year, d.month, d.day, d.weekday}), (std::array{2002, 3, 5, 2}));
}

TEST(ParseIsoDateTest, GivesTheWeekdayAndRefusesNonDates) {
  struct Case {
    const char* text;
    bool ok;
    int weekday;
  };
  // Weekdays count from 0 for Sunday. 2000 is a leap year but 1900 is not, being divisible by 100
  // and not by 400; months and days need both digits.
  const Case cases[] = {
      {"2002-03-05", true, 2},  {"2000-02-29", true, 2},  {"2024-12-31", true, 2},
      {"1970-01-01", true, 4},  {"2023-01-01", true, 0},  {"1900-02-29", false, 0},
      {"2002-13-01", false, 0}, {"2002-04-31", false, 0}, {"2002-3-5", false, 0},
      {"2002/03/05", false, 0}, {"", false, 0},
  };
  for (const Case& c : cases) {
    auto d = platform::parseIsoDate(c.text);
    // Stops the test on a mismatch, so an empty result is never dereferenced below.
    ASSERT_EQ(d.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(d->weekday, c.weekday) << c.text;
    }
  }
  auto d = platform::parseIsoDate("2002-03-05");
  EXPECT_EQ((std::array{d->year, d->month, d->day}), (std::array{2002, 3, 5}));
}

}  // namespace
