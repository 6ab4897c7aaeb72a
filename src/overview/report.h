// The programme report: the figures of ESTADISTICAS as the printer's and
// the export's plain pages, and the report's PDF written beside the PDF
// printouts (impresiones/ in the data directory).
#pragma once

#include <string>

#include "overview/statistics.h"
#include "printer/report.h"

namespace overview {

printer::ReportDocument reportOf(const Figures& figures, const printer::PrintTime& time);

// "informe-2026-12-24-103000", the name of the report of that time.
std::string reportBaseName(const printer::PrintTime& time);

// Writes the report as a new PDF in dataDir/impresiones; path gets its name.
// 0, or the error number.
int writeReportPdfFile(const std::string& dataDir, const printer::ReportDocument& report,
                       std::string& path);

}  // namespace overview
