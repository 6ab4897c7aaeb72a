// Printouts as PDF files: each printout laid out on A4 or Letter pages in a
// monospace font, with the register, the date and "Pagina N de M" at the
// top of every page, written to a file of its own named after the register
// and the time.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "printer/printer.h"

namespace printer {

struct Paper {
  const char* name;
  double widthPt, heightPt;
};
inline constexpr Paper kA4 = {"A4", 595.276, 841.890};
inline constexpr Paper kLetter = {"Letter", 612, 792};

// Letter for the Letter size (216 x 279 mm), A4 for every other size: the
// two are the papers the printouts are laid out for.
Paper paperOfSize(int widthMm, int heightMm);
// The paper of the environment's LC_PAPER locale; A4 when it names none or
// names one the system does not have.
Paper localePaper();

// The font the lines are set in. A system without it cannot print.
inline constexpr const char* kPdfFontFamily = "DejaVu Sans Mono";

struct PdfPrintout {
  std::string registerName;
  PrintTime time;
  std::vector<std::string> lines;  // UTF-8
  Paper paper = kA4;
};

// Lays the printout out and writes it to fd, through the PDF printer module
// (loaded at the first call). Returns 0, or the error number of the failed
// write, or ENOENT when the font is missing or the module cannot be loaded
// (said on standard error).
int writePdf(int fd, const PdfPrintout& printout);

// The file name without ".pdf": "alumnos-2026-12-24-103000".
std::string pdfBaseName(std::string_view registerName, const PrintTime& t);

// The printer that writes each printout to a new file in `dir` (created at
// the first printout); a second printout in the same second gets "-2" and so
// on, never overwriting one before it. Names the file on standard error.
std::unique_ptr<Printer> makePdfPrinter(std::string dir, Clock clock, Paper paper);

// Start-up: removes the NAME.pdf.part files a printout cut short left in
// `dir` (where unnamed files cannot be had). 0, or the error number when
// `dir` is a link or not a folder.
int removeUnfinishedPdfs(const std::string& dir);

}  // namespace printer
