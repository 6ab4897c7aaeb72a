// The spreadsheet escape of CSV text cells: a cell that a spreadsheet would
// run as a formula (it starts with =, +, - or @, or with a tab or CR) is
// written with one leading apostrophe, and the import takes exactly that
// apostrophe off again, so that every text goes out and comes back as it was.
#pragma once

#include <string>
#include <string_view>

namespace exchange {

// The characters that make a spreadsheet read a cell as a formula.
constexpr bool startsFormula(char c) {
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// Whether text, after any apostrophes it opens with, starts a formula. A
// text that already opens with apostrophes before such a character is
// escaped too, so that taking one apostrophe off always gives it back.
constexpr bool spreadsheetEscapeNeeded(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == '\'') ++i;
  return i < text.size() && startsFormula(text[i]);
}

// The text as it goes into a CSV cell.
inline std::string spreadsheetEscape(std::string_view text) {
  if (!spreadsheetEscapeNeeded(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 1);
  out += '\'';
  out += text;
  return out;
}

// The text a CSV cell stands for: one leading apostrophe taken off when
// what follows it would need the escape.
constexpr std::string_view spreadsheetUnescape(std::string_view cell) {
  if (!cell.empty() && cell[0] == '\'' && spreadsheetEscapeNeeded(cell.substr(1))) {
    return cell.substr(1);
  }
  return cell;
}

}  // namespace exchange
