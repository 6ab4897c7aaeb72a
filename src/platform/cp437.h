// Code page 437, the byte encoding of every text on screen and in the data
// files: the byte -> Unicode table and its inverse, plus UTF-8 helpers for
// the printer stream and the window's text input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cp437 {

// The character a byte shows as. Bytes 1..31 and 127 give their display
// symbols (for example 17 is U+25C4, 219 is U+2588); byte 0 gives U+0000.
char32_t toUnicode(uint8_t byte);

// The byte that shows `c`, if code page 437 has it. The C0 control characters
// and DEL also map to their own byte values, so that U+000A gives 10 as well
// as U+25D9 does.
std::optional<uint8_t> fromUnicode(char32_t c);

// CP437 bytes as UTF-8, each byte by toUnicode (byte 0 becomes U+0000).
std::string toUtf8(std::string_view bytes);
// The same, appended to out.
void appendUtf8(std::string& out, std::string_view bytes);

// UTF-8 text as CP437 bytes into out; false at the first character without a
// byte, which goes to `bad` (U+FFFD for malformed UTF-8).
bool decodeUtf8(std::string_view utf8, std::string& out, char32_t& bad);

// Typed text (a window's text input) as CP437 bytes: a letter followed by a
// combining mark, as some input methods send an accented letter, becomes the
// accented letter; a letter and marks that code page 437 has no byte for are
// dropped together, so that a typed letter never turns into another one.
// Other characters without a byte are dropped too.
std::string fromTypedUtf8(std::string_view utf8);
// The same, character by character: each byte as its value, and -1 for a
// Latin letter dropped so (the capitals A, I, O, U with an acute among
// them), so that the window can say the letter was not taken.
std::vector<int> typedCharacters(std::string_view utf8);

// UTF-8 text as CP437 bytes; characters without a byte (and malformed UTF-8)
// become `replacement`.
std::string fromUtf8(std::string_view utf8, char replacement = '?');

}  // namespace cp437
