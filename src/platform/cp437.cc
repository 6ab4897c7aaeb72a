// Code page 437 <-> Unicode: one table of the 256 display characters and a
// sorted inverse built from it on first use.
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace cp437 {

namespace {

// The position is the mapping: an entry moved or inserted would shift the character of each byte
// after it. The trailing comments give the byte of the row's first entry, in hex. No code point
// occurs twice, which inverse() relies on, and none is above 0xFFFF, which appendCodePoint relies
// on.
constexpr std::array<char32_t, 256> kTable = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// (code point, byte) pairs sorted by code point; the C0 controls and DEL map
// to themselves in addition to their display symbols.
using Inverse = std::array<std::pair<char32_t, uint8_t>, 256 + 32>;

const Inverse& inverse() {
  // A static local, so the sorting happens once, on the first lookup.
  static const Inverse table = [] {
    Inverse t{};
    size_t n = 0;
    for (int b = 0; b < 256; ++b) t[n++] = {kTable[b], static_cast<uint8_t>(b)};
    // Starts at 1 because kTable already gives byte 0 as U+0000. With DEL below, 256 + 31 + 1
    // entries fill the array exactly, so no zeroed pair is left to sort in as a false U+0000.
    for (int b = 1; b < 32; ++b) t[n++] = {static_cast<char32_t>(b), static_cast<uint8_t>(b)};
    t[n++] = {U'\x7F', 0x7F};
    // fromUnicode searches by halves and needs this order. The added controls and DEL collide with
    // no code point in kTable, so each key has one byte.
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

// Writes one, two or three bytes: U+00E9 becomes C3 A9, U+2588 becomes E2 96 88. There is no
// four-byte form, so c must not exceed 0xFFFF.
void appendCodePoint(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

char32_t toUnicode(uint8_t byte) {
  return kTable[byte];
}

std::optional<uint8_t> fromUnicode(char32_t c) {
  const Inverse& t = inverse();
  auto it = std::lower_bound(t.begin(), t.end(), c,
                             [](const auto& entry, char32_t v) { return entry.first < v; });
  // lower_bound stops at the first entry not below c, which may be a larger code point, so
  // equality is checked too. The end test comes first because a c above the whole table has no
  // entry to read.
  if (it == t.end() || it->first != c) return std::nullopt;
  return it->second;
}

std::string toUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  appendUtf8(out, bytes);
  return out;
}

void appendUtf8(std::string& out, std::string_view bytes) {
  for (char b : bytes) {
    auto u = static_cast<uint8_t>(b);
    // Printable ASCII is the same in both encodings and skips the table. 0x7F is left out because
    // it shows as U+2302. A newline (10) becomes the symbol U+25D9, not a line break.
    if (u >= 0x20 && u < 0x7F) {
      out += b;
    } else {
      appendCodePoint(out, kTable[u]);
    }
  }
}

namespace {

// One code point from utf8 at i (moved past it); U+FFFD and one byte for
// malformed input.
char32_t nextCodePoint(std::string_view utf8, size_t& i) {
  // The caller must make sure that i is inside the text; nothing here checks it.
  auto lead = static_cast<uint8_t>(utf8[i]);
  // The count of continuation bytes, from the lead's high bits: 0xC3 >> 5 is 6, so one follows. A
  // stray continuation byte such as 0x82 matches no pattern and gives -1.
  int extra = lead < 0x80           ? 0
              : (lead >> 5) == 0x6  ? 1
              : (lead >> 4) == 0xE  ? 2
              : (lead >> 3) == 0x1E ? 3
                                    : -1;
  char32_t c = extra == 0   ? lead
               : extra == 1 ? lead & 0x1F
               : extra == 2 ? lead & 0x0F
                            : lead & 0x07;
  // The sign test must come first, since -1 cast to size_t would be huge. The second test keeps
  // the last continuation byte inside the text.
  bool ok = extra >= 0 && i + static_cast<size_t>(extra) < utf8.size();
  for (int k = 1; ok && k <= extra; ++k) {
    auto cont = static_cast<uint8_t>(utf8[i + k]);
    if ((cont & 0xC0) != 0x80) {
      ok = false;
    } else {
      c = (c << 6) | (cont & 0x3F);
    }
  }
  if (!ok) {
    // Moving on by a single byte lets decoding pick up again at the next valid lead and keeps the
    // callers' loops advancing. A cut-off E2 82 at the end therefore yields two U+FFFD.
    ++i;
    return U'\uFFFD';
  }
  i += extra + 1;
  return c;
}

// The accented letters of code page 437 as a letter and a combining mark.
struct Composed {
  char base;
  char32_t mark;
  uint8_t byte;
};
constexpr char32_t kGrave = 0x300, kAcute = 0x301, kCircumflex = 0x302, kTilde = 0x303,
                   kDiaeresis = 0x308, kRing = 0x30A, kCedilla = 0x327;
// Holds only the pairs that have a byte, so 'A' with an acute is absent and typedCharacters
// reports it as -1. The search is linear, and the order does not matter.
constexpr Composed kComposed[] = {
    {'C', kCedilla, 128},    {'u', kDiaeresis, 129}, {'e', kAcute, 130},
    {'a', kCircumflex, 131}, {'a', kDiaeresis, 132}, {'a', kGrave, 133},
    {'a', kRing, 134},       {'c', kCedilla, 135},   {'e', kCircumflex, 136},
    {'e', kDiaeresis, 137},  {'e', kGrave, 138},     {'i', kDiaeresis, 139},
    {'i', kCircumflex, 140}, {'i', kGrave, 141},     {'A', kDiaeresis, 142},
    {'A', kRing, 143},       {'E', kAcute, 144},     {'o', kCircumflex, 147},
    {'o', kDiaeresis, 148},  {'o', kGrave, 149},     {'u', kCircumflex, 150},
    {'u', kGrave, 151},      {'y', kDiaeresis, 152}, {'O', kDiaeresis, 153},
    {'U', kDiaeresis, 154},  {'a', kAcute, 160},     {'i', kAcute, 161},
    {'o', kAcute, 162},      {'u', kAcute, 163},     {'n', kTilde, 164},
    {'N', kTilde, 165},
};

bool isCombiningMark(char32_t c) {
  // Wider than the seven marks named above, so that a mark the table lacks is still taken together
  // with its letter.
  return c >= 0x300 && c <= 0x36F;
}

}  // namespace

bool decodeUtf8(std::string_view utf8, std::string& out, char32_t& bad) {
  // After a failure, out keeps the bytes decoded before the bad character. On success, bad is not
  // written.
  out.clear();
  size_t i = 0;
  while (i < utf8.size()) {
    // Runs of ASCII go over as they are.
    size_t ascii = i;
    while (ascii < utf8.size() && static_cast<uint8_t>(utf8[ascii]) < 0x80) ++ascii;
    // Matches what fromUnicode would give, since the controls and DEL map to their own values
    // there.
    out.append(utf8.data() + i, ascii - i);
    i = ascii;
    // The run may have reached the end, and nextCodePoint would then read past it.
    if (i == utf8.size()) break;
    char32_t c = nextCodePoint(utf8, i);
    std::optional<uint8_t> b = c == U'\uFFFD' ? std::nullopt : fromUnicode(c);
    if (!b) {
      bad = c;
      return false;
    }
    out += static_cast<char>(*b);
  }
  return true;
}

std::string fromUtf8(std::string_view utf8, char replacement) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = nextCodePoint(utf8, i);
    std::optional<uint8_t> b = c == U'\uFFFD' ? std::nullopt : fromUnicode(c);
    out += b ? static_cast<char>(*b) : replacement;
  }
  return out;
}

// A Latin letter: A to Z, a to z and the letters of Latin-1 and Latin
// Extended-A and -B (the multiplication and division signs aside).
bool isLatinLetter(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7;
}

std::string fromTypedUtf8(std::string_view utf8) {
  std::string out;
  for (int c : typedCharacters(utf8)) {
    // Skips the -1 entries, which stand for letters that were not taken.
    if (c >= 0) out += static_cast<char>(c);
  }
  return out;
}

std::vector<int> typedCharacters(std::string_view utf8) {
  std::vector<int> out;
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = nextCodePoint(utf8, i);
    std::vector<char32_t> marks;
    // Looks ahead with k and moves i only past a combining mark, so the first other character is
    // left for the next round. For 'e', U+0301, 'x', marks holds U+0301 and i ends at 'x'.
    for (size_t j = i; j < utf8.size();) {
      size_t k = j;
      char32_t m = nextCodePoint(utf8, k);
      if (!isCombiningMark(m)) break;
      marks.push_back(m);
      j = i = k;
    }
    std::optional<uint8_t> b;
    if (marks.empty()) {
      // A mark reaching this point as c has no letter before it, and is dropped without a -1.
      b = c == U'\uFFFD' || isCombiningMark(c) ? std::nullopt : fromUnicode(c);
    } else if (marks.size() == 1 && c < 0x80) {
      // 'e' with U+0301 gives 130. Two or more marks, or a base outside ASCII, never get here, and
      // b stays empty even if the base alone has a byte.
      for (const Composed& k : kComposed) {
        if (k.base == static_cast<char>(c) && k.mark == marks[0]) b = k.byte;
      }
    }
    if (b) {
      out.push_back(*b);
    } else if (c != U'\uFFFD' && isLatinLetter(c)) {
      // Only Latin letters are reported; another character without a byte, such as U+20AC,
      // vanishes silently.
      out.push_back(-1);
    }
  }
  return out;
}

}  // namespace cp437
