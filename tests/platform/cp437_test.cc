// Tests of the code page 437 tables: both directions agree for every byte,
// the screens' special characters map as expected, UTF-8 conversion.
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp437Test, EveryByteRoundTripsThroughUnicode) {
  for (int b = 0; b < 256; ++b) {
    std::optional<uint8_t> back = cp437::fromUnicode(cp437::toUnicode(static_cast<uint8_t>(b)));
    ASSERT_TRUE(back.has_value()) << b;
    EXPECT_EQ(*back, b);
  }
}

TEST(Cp437Test, TheScreensCharactersAndControlCodes) {
  struct Case {
    uint8_t byte;
    char32_t unicode;
  };
  for (Case c :
       {Case{17, U'\u25C4'}, Case{24, U'\u2191'}, Case{27, U'\u2190'}, Case{'A', U'A'},
        Case{164, U'\u00F1'}, Case{165, U'\u00D1'}, Case{179, U'\u2502'}, Case{217, U'\u2518'},
        Case{219, U'\u2588'}, Case{225, U'\u00DF'}, Case{127, U'\u2302'}}) {
    EXPECT_EQ(cp437::toUnicode(c.byte), c.unicode) << int(c.byte);
    EXPECT_EQ(cp437::fromUnicode(c.unicode), c.byte) << int(c.byte);
  }
  EXPECT_EQ(cp437::fromUnicode(U'\n'), 10);
  EXPECT_EQ(cp437::fromUnicode(U'\u20AC'), std::nullopt);  // the euro sign has no byte
}

TEST(Cp437Test, Utf8BothWays) {
  EXPECT_EQ(cp437::toUtf8("Pe\xA4"
                          "a \xDB"),
            "Pe\u00F1a \u2588");
  EXPECT_EQ(cp437::fromUtf8("Pe\u00F1a \u2588"),
            "Pe\xA4"
            "a \xDB");
  EXPECT_EQ(cp437::fromUtf8("\u20AC\xC3"), "??");  // no byte; truncated sequence
}

TEST(Cp437Test, TypedTextComposesMarksAndNeverTurnsALetterIntoAnother) {
  struct Case {
    const char* typed;
    const char* bytes;
  };
  for (Case c : {
           Case{"\u00F1", "\xA4"},     // a composed n tilde
           Case{"n\u0303", "\xA4"},    // n and a combining tilde
           Case{"E\u0301u", "\x90u"},  // E and a combining acute, then u
           Case{"U\u0308", "\x9A"},    // U and a combining diaeresis
           Case{"\u00C1", ""},         // A acute has no byte: dropped
           Case{"A\u0301b", "b"},      // so is its decomposed form, whole
           Case{"n\u0303\u0301", ""},  // two marks: no byte
           Case{"\u0301", ""},         // a mark alone
           Case{"\u20ACx", "x"},       // no byte
       }) {
    EXPECT_EQ(cp437::fromTypedUtf8(c.typed), c.bytes) << c.typed;
  }
}

TEST(Cp437Test, TypedCharactersMarkEachLetterWithoutAByte) {
  struct Case {
    const char* typed;
    std::vector<int> chars;
  };
  for (const Case& c : {
           Case{"\u00C1l", {-1, 'l'}},  // A acute
           Case{"A\u0301", {-1}},       // its decomposed form, one letter
           Case{"\u00CD\u00D3\u00DA", {-1, -1, -1}},
           Case{"\u0142\u00F1", {-1, 0xA4}},    // l with a stroke; n tilde has its byte
           Case{"\u20AC\u00D7\u0301x", {'x'}},  // no byte and no letter: dropped as before
       }) {
    EXPECT_EQ(cp437::typedCharacters(c.typed), c.chars) << c.typed;
  }
}

TEST(Cp437Test, DecodeNamesTheFirstCharacterWithoutAByte) {
  std::string out;
  char32_t bad = 0;
  EXPECT_TRUE(cp437::decodeUtf8("Pe\u00F1a", out, bad));
  EXPECT_EQ(out,
            "Pe\xA4"
            "a");
  EXPECT_FALSE(cp437::decodeUtf8("\u00C1lvarez", out, bad));
  EXPECT_EQ(bad, U'\u00C1');
  EXPECT_FALSE(cp437::decodeUtf8("a\xC3", out, bad));
  EXPECT_EQ(bad, U'\uFFFD');
}

}  // namespace
