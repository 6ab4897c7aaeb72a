// The field editors through which every value of every form is typed. Each
// call edits one field in place with a blinking cursor and returns the key
// that ended the edit through the caller's key variable. On entry `key` must
// hold the last key the caller read: a 0 there marks the first key read as
// the second byte of an extended key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "store/short_string.h"
#include "store/value_rules.h"

namespace ui {

namespace detail {

// The character classes of the three free-text editors.
using CharClass = rules::CharClass;

// One free-text edit over the bytes of a ShortString of the given capacity.
// `data` and `len` are read at the start and written only when the edit ends.
void editFreeText(CharClass cls, char* data, uint8_t& len, std::size_t capacity, int x, int y,
                  uint8_t maxLen, uint8_t& key);

}  // namespace detail

// The editors' cursor, a thin bar at (x, y) in the current text style on a
// white input box: dark grey for stepMs, then white for stepMs, over and over
// until a key is waiting; a key cuts a blink short and finds it white.
void blinkCursorUntilKey(int x, int y, unsigned stepMs);

// Which letters the letter and text editors take (the `letters` setting);
// the default until start-up sets it.
void setLetters(rules::Letters letters);
rules::Letters letters();

// Free-text editors: letters; letters, digits, blank, "/", "-", "."; digits.
// maxLen is at most the capacity of s (20 for editDigits).
template <std::size_t N>
void editLetters(ShortString<N>& s, int x, int y, uint8_t maxLen, uint8_t& key);
template <std::size_t N>
void editText(ShortString<N>& s, int x, int y, uint8_t maxLen, uint8_t& key);
template <std::size_t N>
void editDigits(ShortString<N>& s, int x, int y, uint8_t maxLen, uint8_t& key);

// Coded editors. Return true when the code was typed completely.
bool editMatricula(ShortString<8>& s, int x, int y, uint8_t& key);
// The degree programme a matricula belongs to, from its fifth character:
// "1" is "Informatica Administrativa", anything else (also a matricula
// shorter than five characters, which only a file written elsewhere holds)
// "Sistemas Computacionales". Nothing past its length is read.
std::string_view carrera(const ShortString<8>& matricula);
// Its abbreviation by the same rule: "IA" or "SC".
std::string_view carreraAbbreviation(const ShortString<8>& matricula);
bool editRfc(ShortString<13>& s, int x, int y, uint8_t& key);
void editDate(ShortString<8>& s, int x, int y, uint8_t& key);

// Stored values at the pitch of their editors (6 and 8 pixels), in the
// current colour and text style, which they leave unchanged.
void drawSpacedText(int x, int y, std::string_view text);
void drawDateText(int x, int y, std::string_view text);

template <std::size_t N>
inline void editLetters(ShortString<N>& s, int x, int y, uint8_t maxLen, uint8_t& key) {
  detail::editFreeText(detail::CharClass::kLetters, s.data, s.len, N, x, y, maxLen, key);
}
template <std::size_t N>
inline void editText(ShortString<N>& s, int x, int y, uint8_t maxLen, uint8_t& key) {
  detail::editFreeText(detail::CharClass::kText, s.data, s.len, N, x, y, maxLen, key);
}
template <std::size_t N>
inline void editDigits(ShortString<N>& s, int x, int y, uint8_t maxLen, uint8_t& key) {
  detail::editFreeText(detail::CharClass::kDigits, s.data, s.len, N, x, y, maxLen, key);
}

}  // namespace ui
