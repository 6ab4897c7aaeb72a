// Key script parser: what each item types or does, and where a malformed
// script is reported.
#include "platform/key_script.h"

#include <gtest/gtest.h>

#include <cstdio>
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
    EXPECT_EQ(script.items, c.items) << c.text;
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

}  // namespace
