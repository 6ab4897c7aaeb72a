// PDF printouts read back as text with pdftotext (poppler-utils), to compare
// with the text printout.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/e2e.h"

namespace pdf_text {

// The text of a PDF as pdftotext gives it in layout mode (a heading's parts
// on one line), one string per page; empty when it cannot be read.
inline std::vector<std::string> pagesOf(const std::filesystem::path& pdf) {
  std::filesystem::path txt = pdf;
  txt += ".txt";
  std::string cmd = "pdftotext -layout -enc UTF-8 '" + pdf.string() + "' '" + txt.string() + "'";
  if (std::system(cmd.c_str()) != 0) return {};
  const std::string text = e2e::readFile(txt);
  std::filesystem::remove(txt);
  std::vector<std::string> pages;
  std::size_t at = 0;
  for (std::size_t ff; (ff = text.find('\f', at)) != std::string::npos; at = ff + 1) {
    pages.push_back(text.substr(at, ff - at));
  }
  return pages;
}

// A line with each run of blanks as one blank and none at either end:
// pdftotext finds blanks by the gaps between letters, so it gives a run of
// them as it pleases.
inline std::string squeezed(std::string_view line) {
  std::string out;
  for (char c : line) {
    if (c == '\r') continue;
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The lines of a text (LF or CR LF ends) that hold more than blanks,
// squeezed.
inline std::vector<std::string> textLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::string s = squeezed(line);
    if (!s.empty()) out.push_back(s);
  }
  return out;
}

}  // namespace pdf_text
