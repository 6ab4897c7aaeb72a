// The listing screen shared by the registers: panel, headers, pages read from
// the data file, the position line and the two-button key loop.
#include "ui/listing.h"

#include <algorithm>
#include <string>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/button_row.h"
#include "ui/message_box.h"
#include "ui/widgets.h"

namespace ui {

namespace {

namespace keys = platform::keys;

constexpr int kPageRows = 21;
constexpr int kHeaderY = 85;

// In the order of the focus values 1 "Salir", 2 "Imprimir".
constexpr ButtonPlace kButtons[2] = {{570, 385, "Salir", 1}, {480, 385, "Imprimir", 2}};
constexpr int kFocusSalir = 0;

struct ListingState {
  long position = 0;                    // records read so far: after a page, up to its last row
  int row = 1;                          // the next row; after a page, row - 1 rows are on it
  bool frameShown[2] = {false, false};  // blue focus frames on the screen
  int positionTextWidth = 0;            // of the position line now shown
};

void drawButtons(const ListingState& s) {
  for (int i = 0; i < 2; ++i) {
    drawButton(kButtons[i].x, kButtons[i].y, kButtons[i].label);
    if (s.frameShown[i])
      drawFocusFrame(kButtons[i].x, kButtons[i].y, kButtons[i].label, gfx::kBlue);
  }
}

void drawHeaders(const ListingLayout& l) {
  for (const ListingHeader& h : l.headers) gfx::outtextxy(h.x, kHeaderY, h.text);
}

// Clears what a page may have drawn outside the list area: rows 19 to 21 in
// the strip between the panel's bottom edge and the status bar and, where the
// layout asks, long values past the panel's right edge. The panel's white
// edges are drawn again, so that nothing of an earlier page stays visible
// under a shorter one. The right edge starts below the top corner, which the
// sunken panel leaves dark grey.
void clearPageMargins(const ListingLayout& l) {
  gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
  if (l.clearRightMargin) gfx::bar(631, 100, gfx::kWidth - 1, frame::kWorkY2);
  gfx::bar(11, 380, gfx::kWidth - 1, frame::kWorkY2);
  gfx::setcolor(gfx::kWhite);
  if (l.clearRightMargin) gfx::line(630, 101, 630, 380);
  gfx::line(11, 380, 630, 380);
}

void drawPositionLine(ListingState& s) {
  const std::string text = "Mostrando Registro " + std::to_string(s.position - s.row + 2) + " al " +
                           std::to_string(s.position);
  // The line's bar reaches up to y = 442, where the digits' top row lies, and
  // right over a longer line shown before, so no digit of the last page's
  // numbers stays visible.
  gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
  gfx::bar(15, 442, std::max(180, 15 + s.positionTextWidth), 453);
  gfx::setcolor(gfx::kBlue);
  gfx::outtextxy(15, 442, text);
  s.positionTextWidth = gfx::textwidth(text);
}

// Every page in the small font at size 4, also one drawn after a message
// box, which leaves size 5.
void drawPage(const ListingLayout& l, store::RecordFile& file, const ListingRowReader& drawNextRow,
              ListingState& s) {
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
  gfx::bar(11, 101, 629, 379);
  clearPageMargins(l);
  gfx::setcolor(gfx::kDarkGrey);
  for (int x : l.ruleXs) gfx::line(x, 90, x, 371);
  gfx::setcolor(gfx::kWhite);
  for (int x : l.ruleXs) gfx::line(x + 1, 91, x + 1, 370);

  s.row = 1;
  while (!file.atEnd() && s.row <= kPageRows) {
    const bool tail = s.row > kListingRowsInPanel;
    drawNextRow(file, {listingRowY(l, s.row), tail ? l.tailColumnXs : l.columnXs, tail});
    ++s.row;
    ++s.position;
  }
  // The buttons again, with the frames they showed: the strip was cleared.
  drawButtons(s);
  if (l.positionLine) drawPositionLine(s);
}

void drawFrames(ListingState& s, int previous, int focus) {
  moveFocusFrame(kButtons, previous, focus);
  if (previous >= 0) s.frameShown[previous] = false;
  s.frameShown[focus] = true;
}

}  // namespace

void drawListingValue(const ListingRow& row, std::size_t column, std::string_view text) {
  const int x = row.xs[column];
  if (row.tail) {
    const int end = column + 1 < row.xs.size() ? row.xs[column + 1] - 3 : kListingTailRight;
    while (!text.empty() && x + gfx::textwidth(text) > end) text.remove_suffix(1);
  }
  gfx::outtextxy(x, row.y, text);
}

void runListing(const ListingLayout& layout, store::RecordFile& file,
                const ListingRowReader& drawNextRow, const std::function<void()>& printAll) {
  clearWorkArea();
  drawPanel(10, 100, 630, 380, true);
  if (!layout.headersAfterButtons) {
    gfx::setcolor(gfx::kBlue);
    gfx::settextstyle(gfx::kSmallFont, 0, 4);
    drawHeaders(layout);
  }
  ListingState s;
  drawButtons(s);
  if (layout.headersAfterButtons) drawHeaders(layout);

  const long size = static_cast<long>(file.size());
  if (size == 0) {
    showMessage(kMsgFileEmpty);
    while (platform::readKey() != keys::kEsc) {
    }
    return;
  }

  s.position = 0;
  file.seek(0);
  for (;;) {
    drawPage(layout, file, drawNextRow, s);
    int previous = -1, focus = kFocusSalir;
    bool newPage = false;
    while (!newPage) {
      drawFrames(s, previous, focus);
      previous = focus;
      uint8_t key = 0;
      do {
        key = platform::readKey();
      } while (key != keys::kEnter && key != keys::kEsc && key != keys::kPgUp &&
               key != keys::kPgDn && key != keys::kLeft && key != keys::kRight);
      const long pageStart = s.position - s.row + 1;
      switch (key) {
        case keys::kPgUp:
          if (pageStart == 0) {
            showMessage(kMsgStartOfFile);
          } else {
            s.position = pageStart - kPageRows;
            file.seek(static_cast<std::size_t>(s.position));
            newPage = true;
          }
          break;
        case keys::kPgDn:
          if (s.position == size) {
            showMessage(kMsgEndOfFile);
          } else {
            file.seek(static_cast<std::size_t>(s.position));
            newPage = true;
          }
          break;
        case keys::kLeft:
        case keys::kRight:
          focus = 1 - focus;
          break;
        case keys::kEnter:
          if (focus == kFocusSalir) return;
          printAll();
          showMessage(kMsgPrinting);
          break;
        case keys::kEsc:
          return;
      }
    }
  }
}

}  // namespace ui
