// The encodings an imported file may come in (UTF-8, with or without a
// byte-order mark, and Windows-1252, the code page of a Spanish-locale
// spreadsheet), found from the bytes, and their decoding straight into the
// data files' code page 437 through tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exchange/exchange.h"

namespace exchange {

// The name messages and --encoding use: "UTF-8" or "Windows-1252".
const char* encodingName(Encoding e);
// --encoding's value, without regard to case ("utf-8", "utf8",
// "windows-1252", "cp1252", "latin1" taken as Windows-1252); false when
// it names neither.
bool encodingNamed(std::string_view name, Encoding& out);

// A character that cannot be stored: malformed bytes of the encoding.
inline constexpr char32_t kMalformed = U'\uFFFD';

// Whether bytes are well-formed UTF-8, fed a block at a time (a sequence
// may straddle two blocks).
class Utf8Check {
 public:
  void feed(const unsigned char* p, std::size_t n);
  // Done: whether everything fed was well-formed and no sequence is left open.
  bool wellFormed() const { return ok_ && need_ == 0; }
  bool failed() const { return !ok_; }

 private:
  bool ok_ = true;
  unsigned need_ = 0;  // continuation bytes still due
  uint8_t lo_ = 0x80;  // the range the next continuation byte must be in
  uint8_t hi_ = 0xBF;
};

// Decoding to code page 437. Bytes below 0x80 are themselves in both
// encodings; a higher byte starts a character the tables turn into one
// byte, or into none (then `bad` takes the character, kMalformed for bytes
// that are not the encoding).
struct Cp437Decoder {
  Encoding encoding = Encoding::kUtf8;
  // Decodes the character at p (its first byte >= 0x80), writes its byte to
  // out when it has one, and returns the bytes it took (at least 1, at most
  // end - p). A character that has no byte sets bad, unless bad is set.
  std::size_t decodeHigh(const unsigned char* p, const unsigned char* end, char*& out,
                         char32_t& bad) const;
  // Whole text at once; the bad character, or 0 when every one had a byte.
  char32_t decode(std::string_view text, std::string& out) const;
};

// How many bytes at the end of [p, end) open a UTF-8 sequence that the
// block does not finish (0 to 3); a reader keeps them for the next block.
std::size_t openUtf8Tail(const unsigned char* p, const unsigned char* end);

}  // namespace exchange
