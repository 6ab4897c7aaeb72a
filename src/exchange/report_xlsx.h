// The programme report as an XLSX workbook: a summary sheet with the
// registers' totals, then one sheet per table (its title, then label,
// count and percentage of each bar, or its lines, and its total).
#pragma once

#include <string>

#include "printer/report.h"

namespace exchange {

// Writes the workbook to path. 0, or a message for the user in `error`.
int writeReportXlsx(const std::string& path, const printer::ReportDocument& report,
                    std::string& error);

}  // namespace exchange
