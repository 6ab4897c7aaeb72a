// The statistics screen: one page at a time, its table's title and page
// number, its bars with their counts and percentages (or its lines), the
// table's total; PgUp and PgDn turn the pages.
#include "overview/estadisticas.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "overview/report.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "store/i18n.h"
#include "ui/help_box.h"
#include "ui/office_texts.h"
#include "ui/widgets.h"

namespace overview {

namespace {

namespace keys = platform::keys;
namespace t = ui::office;

constexpr int kTitleY = 86, kTableTitleY = 102;

// The bar colours: every colour of the palette but the work area's grey
// and the black that would show as grey too, in turn.
constexpr int kBarColours[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15};

// Drops characters from the end until the rest is at most width pixels wide, or nothing is left.
// The width is measured in the current text style, so the caller sets the style before calling.
std::string fitted(std::string text, int width) {
  while (!text.empty() && gfx::textwidth(text) > width) text.pop_back();
  return text;
}

// Redraws everything for one page. index is not checked here and must be below pages.size().
void drawPage(const std::vector<Page>& pages, std::size_t index) {
  const Page& p = pages[index];
  const Table& tb = *p.table;
  ui::clearWorkArea();
  ui::drawCenteredTitle(kTitleY, t::kStatsTitle);
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  gfx::setcolor(gfx::kBlue);
  gfx::outtextxy(kStatsLabelX, kTableTitleY, tb.title);
  const std::string pageText = std::string(t::kStatsPage) + std::to_string(index + 1) +
                               std::string(t::kStatsOf) + std::to_string(pages.size());
  // Right-aligned: a text 50 pixels wide starts at x 580 and ends at 630.
  gfx::outtextxy(630 - gfx::textwidth(pageText), kTableTitleY, pageText);
  ui::drawPanel(8, 116, 632, 380, true);

  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  if (tb.isList) {
    if (tb.lines.empty()) {
      gfx::setcolor(gfx::kWhite);
      gfx::outtextxy(kStatsLabelX, statsLineRowY(1), t::kStatsNone);
    }
    // An empty list has a page with count 0, so the loop draws nothing under the text above.
    for (std::size_t i = 0; i < p.count; ++i) {
      gfx::setcolor(gfx::kWhite);
      gfx::outtextxy(kStatsLabelX, statsLineRowY(static_cast<int>(i) + 1),
                     fitted(tb.lines[p.first + i], 600));
    }
  } else {
    // The largest count of the whole table, not of this page, so bars on different pages of one
    // table keep the same scale.
    std::size_t most = 0;
    for (const Bar& b : tb.bars) most = std::max(most, b.count);
    for (std::size_t i = 0; i < p.count; ++i) {
      const Bar& b = tb.bars[p.first + i];
      const int y = statsBarRowY(static_cast<int>(i) + 1);
      gfx::setcolor(gfx::kWhite);
      gfx::outtextxy(kStatsLabelX, y, fitted(b.label, kStatsBarX - kStatsLabelX - 8));
      if (b.count > 0) {
        // Length is relative to the largest bar, rounded to nearest: with most 40, a count of 10
        // gets a quarter of kStatsBarMost. A tiny count still gets one pixel. The test above also
        // keeps most from being zero here.
        const int len = std::max<int>(
            1, static_cast<int>(static_cast<double>(b.count) * kStatsBarMost / most + 0.5));
        // Indexed by the bar's place in the table, so the colours run on across pages; the
        // fifteenth bar takes the first colour again.
        gfx::setfillstyle(gfx::kSolidFill, kBarColours[(p.first + i) % std::size(kBarColours)]);
        gfx::bar(kStatsBarX, y, kStatsBarX + len - 1, y + 11);
      }
      gfx::setcolor(gfx::kBlue);
      // The percentage is of the table's total, unlike the bar's length.
      gfx::outtextxy(kStatsCountX, y,
                     std::to_string(b.count) + "  " + percentOf(b.count, tb.total));
    }
  }
  gfx::setcolor(gfx::kBlue);
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  gfx::outtextxy(kStatsLabelX, kStatsTotalY,
                 std::string(t::kStatsTotal) + std::to_string(tb.total));
  ui::drawButton(kStatsPrintX, kStatsPrintY, t::kStatsPrint);
  ui::showHelpLine({{{20, t::kStatsHelp1}, {20, t::kStatsHelp2}}, 2, false});
  ui::drawKeyHints(true, true, false, false);
}

}  // namespace

// Each Page points into f.tables, so f must outlive the result and its tables must stay unchanged.
std::vector<Page> pagesOf(const Figures& f) {
  std::vector<Page> pages;
  for (const Table& tb : f.tables) {
    const std::size_t n = tb.isList ? tb.lines.size() : tb.bars.size();
    const std::size_t per = tb.isList ? kLinesPerPage : kBarsPerPage;
    std::size_t first = 0;
    // The body runs once even for n = 0, giving an empty table its own page. With per 10, 23
    // entries give pages of 10, 10 and 3, and 20 give just two.
    do {
      pages.push_back({&tb, first, std::min(per, n - first)});
      first += per;
    } while (first < n);
  }
  return pages;
}

// Presses the button and writes the report; says where it went, or that it
// could not be written, under the chart.
void printReport(const Figures& figures, const std::string& dataDir) {
  ui::pressButton(kStatsPrintX, kStatsPrintY, t::kStatsPrint);
  std::string path;
  const int err = writeReportPdfFile(dataDir, reportOf(figures, printer::systemTime()), path);
  gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
  // Wipes the message of an earlier print, since the page is not drawn again after Enter.
  gfx::bar(kStatsLabelX, kStatsPrintedY - 2, kStatsPrintX - 4, kStatsPrintedY + 12);
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  gfx::setcolor(err == 0 ? gfx::kBlue : gfx::kRed);
  if (err == 0) {
    // The screen gets the path in code page 437, cut short of the button; stderr gets it whole and
    // unconverted.
    gfx::outtextxy(kStatsLabelX, kStatsPrintedY,
                   fitted(std::string(t::kStatsPrinted) + cp437::fromUtf8(path),
                          kStatsPrintX - 8 - kStatsLabelX));
    std::fprintf(stderr, i18n::tr("orvi: report written to %s\n"), path.c_str());
  } else {
    gfx::outtextxy(kStatsLabelX, kStatsPrintedY, t::kStatsNotPrinted);
    std::fprintf(stderr, i18n::tr("orvi: cannot write the report %s: %s\n"), path.c_str(),
                 std::strerror(err));
  }
}

void estadisticas(const Lists& lists, const std::string& dataDir) {
  ui::HelpScope help(&t::kHelpStatistics);
  // Counted once on entry: every page and every report printed during this visit shows the same
  // figures. They stay in this local because the pages point into them.
  const Figures figures = computeFigures(lists);
  const std::vector<Page> pages = pagesOf(figures);
  std::size_t page = 0;
  bool draw = true;
  for (;;) {
    if (draw) drawPage(pages, page);
    draw = false;
    const uint8_t key = platform::readKey();
    if (key == keys::kEsc) return;
    if (key == keys::kEnter) printReport(figures, dataDir);
    // Only an extended key has a second byte. Reading it for a plain key would wait for another
    // key, and leaving it unread would make it the next pass's key.
    if (key != keys::kExtended) continue;
    const uint8_t code = platform::readKey();
    // At the first or last page the key changes nothing and causes no redraw, so a print message
    // stays visible.
    if (code == keys::kPgDn && page + 1 < pages.size()) {
      ++page;
      draw = true;
    } else if (code == keys::kPgUp && page > 0) {
      --page;
      draw = true;
    }
  }
}

}  // namespace overview
