// The page layout both PDF modules share (cairo and Pango on Linux, the
// hand-written PDF on Windows): the page geometry, the heading's date, and
// the break of a printout's lines into pages.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "printer/pdf_printout.h"

namespace printer {

// Page geometry in points.
constexpr double kMarginLeft = 56.7;   // 20 mm
constexpr double kMarginRight = 42.5;  // 15 mm
constexpr double kMarginTop = 42.5;
constexpr double kMarginBottom = 42.5;
constexpr double kHeadingRule = 15;  // the rule under the heading, below the top margin
constexpr double kBodyTop = 27;      // the first line, below the top margin

inline std::string twoDigits(int n) {
  char s[8];
  std::snprintf(s, sizeof s, "%02d", n);
  return s;
}

// "24/12/2026 10:30"
inline std::string headingDate(const PrintTime& t) {
  return twoDigits(t.day) + "/" + twoDigits(t.month) + "/" + std::to_string(t.year) + " " +
         twoDigits(t.hour) + ":" + twoDigits(t.minute);
}

inline std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Lines [begin, end) of the printout on one page.
struct PageSpan {
  std::size_t begin, end;
};

// Breaks the lines into pages. A record (the lines up to an empty one)
// that does not fit on what is left of a page starts the next page, unless
// it is longer than a page.
inline std::vector<PageSpan> paginate(const std::vector<std::string>& lines,
                                      const std::vector<double>& heights, double pageHeight) {
  std::vector<PageSpan> pages{{0, 0}};
  double y = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    double need = heights[i];
    if (i == 0 || lines[i - 1].empty()) {
      double block = 0;
      for (std::size_t j = i; j < lines.size(); ++j) {
        block += heights[j];
        if (lines[j].empty()) break;
      }
      if (block <= pageHeight) need = block;
    }
    if (y > 0 && y + need > pageHeight) {
      pages.back().end = i;
      pages.push_back({i, i});
      y = 0;
    }
    y += heights[i];
  }
  pages.back().end = lines.size();
  return pages;
}

}  // namespace printer
