// The spreadsheet escape of a text cell: a text that a spreadsheet would run
// as a formula (it starts with =, +, - or @, also after a leading tab or
// CR) is written with a leading apostrophe, and reading strips exactly that
// apostrophe again, so every text comes back as it was stored.
#pragma once

#include <string>
#include <string_view>

namespace exchange {

// Whether the cell text needs the apostrophe. A text that starts with an
// apostrophe before such a text needs one more, so that reading, which
// strips one, gives it back whole.
constexpr bool spreadsheetNeedsEscape(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == '\'') ++i;
  while (i < text.size() && (text[i] == '\t' || text[i] == '\r')) ++i;
  if (i == text.size()) return false;
  const char c = text[i];
  return c == '=' || c == '+' || c == '-' || c == '@';
}

inline std::string spreadsheetEscape(std::string_view text) {
  return spreadsheetNeedsEscape(text) ? "'" + std::string(text) : std::string(text);
}

// The text a cell read from a file stands for.
constexpr std::string_view spreadsheetUnescape(std::string_view cell) {
  if (!cell.empty() && cell[0] == '\'' && spreadsheetNeedsEscape(cell.substr(1))) {
    return cell.substr(1);
  }
  return cell;
}

}  // namespace exchange
