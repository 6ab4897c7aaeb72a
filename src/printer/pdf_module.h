// The PDF printer module: the part of the PDF printer that needs cairo and
// Pango, built as a shared module of its own (pdf_module.cc) and loaded by
// writePdf at the first PDF printout.
#pragma once

#include "printer/pdf_printout.h"

namespace printer {

// Its file, found like the program's other parts (platform/program_files.h).
inline constexpr const char* kPdfModuleFile = "orvi-pdf.so";
// Its entries, looked up by these names: printouts, and the programme report.
inline constexpr const char* kPdfModuleEntry = "orvi_pdf_write";
inline constexpr const char* kReportModuleEntry = "orvi_report_write";

}  // namespace printer

// writePdf's work: lays the printout out and writes it to fd.
extern "C" int orvi_pdf_write(int fd, const printer::PdfPrintout* printout);
namespace printer {
struct ReportDocument;
}
// writeReportPdf's work.
extern "C" int orvi_report_write(int fd, const printer::ReportDocument* report);
