// The report's pages from the figures (texts as UTF-8, the percentages the
// screen shows), and its PDF file.
#include "overview/report.h"

#include <cstdio>

#include "platform/cp437.h"
#include "ui/office_texts.h"
#include "ui/texts.h"

namespace overview {

namespace t = ui::office;

// The figures' texts are in CP437, and each one is converted here, so the printer code gets UTF-8
// throughout. The tables keep the order they have in the figures.
printer::ReportDocument reportOf(const Figures& f, const printer::PrintTime& time) {
  printer::ReportDocument r;
  r.title = cp437::toUtf8(t::kReportTitle);
  r.institution = cp437::toUtf8(std::string(ui::texts::kInstitution) + " " +
                                std::string(ui::texts::kInstitutionFull));
  r.pageText = cp437::toUtf8(t::kStatsPage);
  r.ofText = cp437::toUtf8(t::kStatsOf);
  r.totalText = cp437::toUtf8(t::kStatsTotal);
  r.noneText = cp437::toUtf8(t::kStatsNone);
  r.labelText = cp437::toUtf8(t::kReportLabel);
  r.countText = cp437::toUtf8(t::kReportCount);
  r.percentText = cp437::toUtf8(t::kReportPercent);
  r.summaryText = cp437::toUtf8(t::kReportSummary);
  r.time = time;
  r.totals = {{cp437::toUtf8(t::kReportAlumnos), f.alumnos},
              {cp437::toUtf8(t::kReportMentores), f.mentores},
              {cp437::toUtf8(t::kReportTutores), f.tutores},
              {cp437::toUtf8(t::kReportAsesores), f.asesores}};
  for (const Table& tb : f.tables) {
    printer::ReportTable rt;
    rt.title = cp437::toUtf8(tb.title);
    rt.isList = tb.isList;
    rt.total = tb.total;
    for (const Bar& b : tb.bars) {
      // The percentage goes in twice, as text and in tenths, both from the same count and total so
      // they cannot disagree: 2 of 3 gives 4000 / 3 = 1333, then 1334 / 2 = 667, so "66.7%" and
      // 667.
      rt.bars.push_back({cp437::toUtf8(b.label), b.count, percentOf(b.count, tb.total),
                         percentTenths(b.count, tb.total)});
    }
    for (const std::string& l : tb.lines) rt.lines.push_back(cp437::toUtf8(l));
    r.tables.push_back(std::move(rt));
  }
  return r;
}

// Fixed widths with leading zeros make the names sort by time.
std::string reportBaseName(const printer::PrintTime& time) {
  char s[64];
  std::snprintf(s, sizeof s, "-%04d-%02d-%02d-%02d%02d%02d", time.year, time.month, time.day,
                time.hour, time.minute, time.second);
  return std::string(t::kReportFileBase) + s;
}

// The name comes from report.time, not from the clock, so the file carries the time held in the
// report. writeNewFile supplies the descriptor that the lambda writes to, and its result is
// returned unchanged.
int writeReportPdfFile(const std::string& dataDir, const printer::ReportDocument& report,
                       std::string& path) {
  return printer::writeNewFile(
      dataDir + "/" + printer::kPdfDirName, reportBaseName(report.time), ".pdf",
      [&](int fd) { return printer::writeReportPdf(fd, report); }, path);
}

}  // namespace overview
