// The decoding tables: Windows-1252 bytes and the two-byte UTF-8 characters
// to code page 437, made once from the code page's own table.
#include "exchange/text_decode.h"

#include <array>
#include <cctype>
#include <string>

#include "platform/cp437.h"

namespace exchange {

namespace {

// The Unicode characters of Windows-1252's bytes 0x80 to 0x9F (0: no
// character); from 0xA0 on a byte is its own code point.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// For each character: the code page 437 byte it is written as (-1: none)
// and, when it cannot be stored, the character for the message. The
// capitals with an acute that code page 437 lacks are written as the
// plain capital (so that a header "MATRÍCULA" still reads) but still
// refused in a value.
struct Entry {
  int16_t byte;
  char32_t bad;
};

Entry entryOf(char32_t c) {
  if (c == 0) return {-1, kMalformed};
  if (std::optional<uint8_t> b = cp437::fromUnicode(c)) return {*b, 0};
  switch (c) {
    case U'\u00C1':
      return {'A', c};
    case U'\u00CD':
      return {'I', c};
    case U'\u00D3':
      return {'O', c};
    case U'\u00DA':
      return {'U', c};
    default:
      return {-1, c};
  }
}

struct Tables {
  std::array<Entry, 128> w1252;       // bytes 0x80 to 0xFF
  std::array<Entry, 0x800> utf8_2{};  // code points 0x80 to 0x7FF
  Tables() {
    for (int b = 0x80; b < 0x100; ++b) {
      char32_t c = b < 0xA0 ? kWindows1252High[b - 0x80] : static_cast<char32_t>(b);
      w1252[b - 0x80] = entryOf(c);
    }
    for (char32_t c = 0x80; c < 0x800; ++c) utf8_2[c] = entryOf(c);
  }
};

const Tables& tables() {
  static const Tables t;
  return t;
}

void put(const Entry& e, char*& out, char32_t& bad) {
  if (e.byte >= 0) *out++ = static_cast<char>(e.byte);
  if (e.bad != 0 && bad == 0) bad = e.bad;
}

}  // namespace

const char* encodingName(Encoding e) {
  return e == Encoding::kUtf8 ? "UTF-8" : "Windows-1252";
}

bool encodingNamed(std::string_view name, Encoding& out) {
  std::string n;
  for (char c : name) {
    if (c != '-' && c != '_' && c != ' ')
      n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (n == "utf8") {
    out = Encoding::kUtf8;
    return true;
  }
  if (n == "windows1252" || n == "cp1252" || n == "latin1" || n == "iso88591") {
    out = Encoding::kWindows1252;
    return true;
  }
  return false;
}

void Utf8Check::feed(const unsigned char* p, std::size_t n) {
  const unsigned char* end = p + n;
  while (ok_ && p < end) {
    if (need_ > 0) {
      if (*p < lo_ || *p > hi_) {
        ok_ = false;
        return;
      }
      lo_ = 0x80;
      hi_ = 0xBF;
      --need_;
      ++p;
      continue;
    }
    // Plain ASCII eight bytes at a time.
    while (end - p >= 8) {
      uint64_t w;
      __builtin_memcpy(&w, p, 8);
      if ((w & 0x8080808080808080ull) != 0) break;
      p += 8;
    }
    if (p == end) break;
    unsigned char c = *p++;
    if (c < 0x80) continue;
    if (c >= 0xC2 && c <= 0xDF) {
      need_ = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      need_ = 2;
      if (c == 0xE0) lo_ = 0xA0;  // no overlong form
      if (c == 0xED) hi_ = 0x9F;  // no surrogate
    } else if (c >= 0xF0 && c <= 0xF4) {
      need_ = 3;
      if (c == 0xF0) lo_ = 0x90;
      if (c == 0xF4) hi_ = 0x8F;  // nothing above U+10FFFF
    } else {
      ok_ = false;
    }
  }
}

std::size_t Cp437Decoder::decodeHigh(const unsigned char* p, const unsigned char* end, char*& out,
                                     char32_t& bad) const {
  const Tables& t = tables();
  if (encoding == Encoding::kWindows1252) {
    put(t.w1252[*p - 0x80], out, bad);
    return 1;
  }
  unsigned char c = *p;
  auto cont = [&](std::size_t i, uint8_t lo = 0x80, uint8_t hi = 0xBF) {
    return p + i < end && p[i] >= lo && p[i] <= hi;
  };
  if (c >= 0xC2 && c <= 0xDF && cont(1)) {
    put(t.utf8_2[((c & 0x1Fu) << 6) | (p[1] & 0x3Fu)], out, bad);
    return 2;
  }
  if (c >= 0xE0 && c <= 0xEF && cont(1, c == 0xE0 ? 0xA0 : 0x80, c == 0xED ? 0x9F : 0xBF) &&
      cont(2)) {
    put(entryOf(((c & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu)), out, bad);
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4 && cont(1, c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF) &&
      cont(2) && cont(3)) {
    put(entryOf(((c & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) |
                (p[3] & 0x3Fu)),
        out, bad);
    return 4;
  }
  if (bad == 0) bad = kMalformed;
  return 1;
}

char32_t Cp437Decoder::decode(std::string_view text, std::string& out) const {
  out.resize(text.size());
  char* o = out.data();
  char32_t bad = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* end = p + text.size();
  while (p < end) {
    if (*p < 0x80) {
      *o++ = static_cast<char>(*p++);
    } else {
      p += decodeHigh(p, end, o, bad);
    }
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return bad;
}

std::size_t openUtf8Tail(const unsigned char* p, const unsigned char* end) {
  for (std::size_t back = 1; back <= 3 && back <= static_cast<std::size_t>(end - p); ++back) {
    unsigned char c = end[-static_cast<std::ptrdiff_t>(back)];
    if (c < 0x80) return 0;
    if (c >= 0xC0) {
      std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      return len > back ? back : 0;
    }
  }
  return 0;
}

}  // namespace exchange
