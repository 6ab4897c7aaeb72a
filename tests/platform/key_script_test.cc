// Key script parser: what each item types or does, and where a malformed
// script is reported.
#include "platform/key_script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::KeyScript;
using Item = KeyScript::Item;

Item key(uint8_t b) {
  return Item{Item::kKey, b, 0, ""};
}
Item shot(const std::string& name) {
  return Item{Item::kShot, 0, 0, name};
}
Item wait(uint32_t ms) {
  return Item{Item::kWait, 0, ms, ""};
}
Item quit() {
  return Item{Item::kQuit, 0, 0, ""};
}

struct ValidCase {
  std::string text;
  std::vector<Item> items;
};

TEST(KeyScriptTest, ValidScriptsGiveTheirItems) {
  const std::vector<ValidCase> cases = {
      {"", {}},
      {"aZ 9/", {key('a'), key('Z'), key(' '), key('9'), key('/')}},
      {"a\r\nb\nc\r", {key('a'), key('b'), key('c')}},
      {"{Enter}{Esc}{Bksp}{Tab}", {key(13), key(27), key(8), key(9)}},
      {"{Shift+Tab}", {key(0), key(15)}},
      {"{Up}{Down}{Left}{Right}",
       {key(0), key(72), key(0), key(80), key(0), key(75), key(0), key(77)}},
      {"{PgUp}{PgDn}{Home}{End}{Ins}{Del}",
       {key(0), key(73), key(0), key(81), key(0), key(71), key(0), key(79), key(0), key(82), key(0),
        key(83)}},
      {"{F1}{F9}{F10}", {key(0), key(59), key(0), key(67), key(0), key(68)}},
      {"{#0}{#123}{#255}", {key(0), key(123), key(255)}},
      {"}", {key('}')}},
      {"\xA4", {key(0xA4)}},
      {"{shot menu-1_a.b}x", {shot("menu-1_a.b"), key('x')}},
      {"{wait 0}{wait 250}", {wait(0), wait(250)}},
      {"a{quit}", {key('a'), quit()}},
  };
  for (const ValidCase& c : cases) {
    KeyScript script;
    std::string error;
    ASSERT_TRUE(platform::parseKeyScript(c.text, script, error)) << c.text << ": " << error;
    EXPECT_EQ(script.items(), c.items) << c.text;
  }
}

struct BadCase {
  std::string text;
  std::string where;  // "LINE:COLUMN"
};

TEST(KeyScriptTest, MalformedScriptsAreRefusedWithLineAndColumn) {
  const std::vector<BadCase> cases = {
      {"ab{Foo}", "1:3"},
      {"{enter}", "1:1"},        // names are exact
      {"x\r\n  {Enter", "2:3"},  // unclosed at the end
      {"{Enter\n}", "1:1"},      // an item does not span lines
      {"a\nb\nc{#256}", "3:2"},  // byte out of range
      {"{#-1}", "1:1"},
      {"{#}", "1:1"},
      {"{shot}", "1:1"},       // empty name
      {"{shot ../x}", "1:1"},  // no path
      {"{shot .hidden}", "1:1"},
      {"{shot a b}", "1:1"},
      {"{wait}", "1:1"},
      {"{wait 1.5}", "1:1"},
      {"{wait 99999999999}", "1:1"},
      {"{}", "1:1"},
  };
  for (const BadCase& c : cases) {
    KeyScript script;
    std::string error;
    EXPECT_FALSE(platform::parseKeyScript(c.text, script, error, "keys.txt")) << c.text;
    EXPECT_EQ(error.rfind("keys.txt:" + c.where + ": ", 0), 0u) << c.text << " -> " << error;
  }
}

TEST(KeyScriptTest, LoadNamesTheFileInErrors) {
  std::string path = ::testing::TempDir() + "key_script_test_bad.txt";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("abc\n{Nope}", f);
  std::fclose(f);
  KeyScript script;
  std::string error;
  EXPECT_FALSE(platform::loadKeyScript(path, script, error));
  EXPECT_EQ(error.rfind(path + ":2:1: ", 0), 0u) << error;
  std::remove(path.c_str());

  EXPECT_FALSE(platform::loadKeyScript(path, script, error));  // missing file
  EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
}

TEST(KeyScriptTest, ADirectoryIsRefusedLikeAMissingFile) {
  KeyScript script;
  std::string error;
  std::string dir = ::testing::TempDir();
  EXPECT_FALSE(platform::loadKeyScript(dir, script, error));
  EXPECT_EQ(error, dir + ": " + std::strerror(EISDIR));
}

// A refused item is quoted short, with what a terminal would act on escaped.
TEST(KeyScriptTest, RefusedItemsAreQuotedShortAndEscaped) {
  struct Case {
    std::string text;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"{Nope}", "keys:1:1: unknown item {Nope}"},
      {std::string("{a\0b\x1b[2J\xff\\}", 11),
       "keys:1:1: unknown item {a\\x00b\\x1b[2J\\xff\\x5c}"},
      {"{" + std::string(10'000'000, 'x') + "}",
       "keys:1:1: unknown item {" + std::string(40, 'x') + "...}"},
      {"{shot " + std::string(300, 'a') + "}",
       "keys:1:1: invalid shot name {shot " + std::string(35, 'a') + "...}"},
  };
  for (const Case& c : cases) {
    KeyScript script;
    std::string error;
    EXPECT_FALSE(platform::parseKeyScript(c.text, script, error)) << c.text.substr(0, 40);
    EXPECT_EQ(error, c.error);
  }
}

// Loading reads the file in pieces; items that straddle two pieces, and
// line and column counts, come out as when the text is parsed whole.
TEST(KeyScriptTest, LoadingInPiecesGivesTheWholeTextsItems) {
  std::string text;
  for (int i = 0; i < 40'000; ++i) {
    text += (i % 7 == 0) ? "{Right}" : (i % 5 == 0) ? "\r\n" : (i % 11 == 0) ? "{wait 3}" : "ab";
    if (i % 997 == 0) text += "{shot s" + std::to_string(i) + "}";
  }
  std::string path = ::testing::TempDir() + "key_script_test_pieces.txt";
  std::ofstream(path, std::ios::binary) << text << "{Bad\x01}";
  KeyScript whole, loaded;
  std::string wholeError, loadedError;
  EXPECT_TRUE(platform::parseKeyScript(text, whole, wholeError)) << wholeError;
  EXPECT_FALSE(platform::parseKeyScript(text + "{Bad\x01}", whole, wholeError, path));
  EXPECT_FALSE(platform::loadKeyScript(path, loaded, loadedError));
  EXPECT_EQ(loadedError, wholeError);

  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  ASSERT_TRUE(platform::loadKeyScript(path, loaded, loadedError)) << loadedError;
  EXPECT_EQ(loaded.items(), whole.items());
  std::remove(path.c_str());
}

// Peak resident memory of this process in kilobytes since the last reset.
long peakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}
long currentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// A script costs about a byte of memory per byte of file, while it is read
// and once it is read, however many keys it types.
TEST(KeyScriptTest, MemoryStaysASmallFactorOfTheFileSize) {
  // A name of this run's own: other test runs may be writing theirs.
  std::string path =
      ::testing::TempDir() + "key_script_test_big-" + std::to_string(getpid()) + ".txt";
  std::size_t bytes = 0;
  {
    std::ofstream out(path, std::ios::binary);
    std::string piece = "ab7{Enter}x{Right}{Esc}9{#13}\n";
    for (int i = 0; i < 400'000; ++i) out << piece;
    bytes = piece.size() * 400'000;
  }
  std::ofstream reset("/proc/self/clear_refs");
  reset << "5" << std::flush;
  if (!reset || peakKb() < 0) GTEST_SKIP() << "peak memory cannot be reset here";
  long before = currentKb();
  KeyScript script;
  std::string error;
  ASSERT_TRUE(platform::loadKeyScript(path, script, error)) << error;
  long grownKb = peakKb() - before;
  std::remove(path.c_str());
  EXPECT_EQ(script.keys.size(), 400'000u * 10);
  EXPECT_LE(grownKb, static_cast<long>(2 * bytes / 1024)) << "file " << bytes / 1024 << " KB";
}

}  // namespace
