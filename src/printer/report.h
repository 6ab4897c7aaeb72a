// The programme report as the printer and the export write it: its pages in
// plain data (UTF-8 texts, counts and percentages already worked out), so
// that the PDF, the workbook and the screen show the same numbers.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "printer/pdf_printout.h"

namespace printer {

struct ReportBar {
  std::string label;
  std::size_t count = 0;
  std::string percent;                   // "12.5%"
  unsigned long long percentTenths = 0;  // 125 for 12.5%
};

// A bar chart, or a list of lines.
struct ReportTable {
  std::string title;
  bool isList = false;
  std::vector<ReportBar> bars;
  std::vector<std::string> lines;
  std::size_t total = 0;
};

struct ReportDocument {
  std::string title;        // on the title page, and the PDF's title
  std::string institution;  // on the title page
  // The words of every page, in the report's language.
  std::string pageText = "Pagina ", ofText = " de ", totalText = "Total: ", noneText = "-";
  // The workbook's column headers and its first sheet's name.
  std::string labelText = "Label", countText = "Count", percentText = "Percent",
              summaryText = "Summary";
  PrintTime time;
  std::vector<std::pair<std::string, std::size_t>> totals;  // register, records
  std::vector<ReportTable> tables;
  Paper paper = kA4;
};

// Writes the report as a PDF to fd through the PDF printer module: a title
// page, then each table on a page of its own (a long one on several), bars
// drawn as vector rectangles, every number as text, "Pagina N de M" on
// every page. 0, or the error number (ENOENT: module or font missing).
int writeReportPdf(int fd, const ReportDocument& report);

// A new file in dir (made when missing, opened as the printouts' folder is)
// named `base` (then "-2", "-3" ... when taken) and `extension`, written
// whole by `write(fd)` with no name (or as NAME.part where the file system
// has none) and given its name only then; path gets its name. 0, or the
// error number, with no file left.
int writeNewFile(const std::string& dir, const std::string& base, const std::string& extension,
                 const std::function<int(int fd)>& write, std::string& path);

}  // namespace printer
