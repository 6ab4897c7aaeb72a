// The search screen: a text box at the top, the count of hits, a panel of
// result rows (register, key, full name, career and semester or training),
// and the record of a hit on its register's form. Every key typed into the
// box runs the search again.
#include "overview/buscar.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "overview/hit_row.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "store/search.h"
#include "ui/editors.h"
#include "ui/help_box.h"
#include "ui/office_texts.h"
#include "ui/widgets.h"

namespace overview {

namespace {

namespace keys = platform::keys;
namespace t = ui::office;

constexpr int kTitleY = 86;
constexpr int kBoxY = 108, kLabelX = 20, kBoxX = 80;
constexpr int kMaxText = 30;  // characters the box takes
constexpr int kCountX = 345;
constexpr int kPanelX1 = 10, kPanelY1 = 132, kPanelX2 = 630, kPanelY2 = 410;
constexpr int kHeaderY = 136;
constexpr int kFirstRowY = searchRowY(1), kRowPitch = searchRowY(2) - searchRowY(1);
// Column starts, and the right edge each column's text keeps before.
constexpr int kColReg = kSearchRegisterX, kColKey = kSearchKeyX, kColName = 160, kColOther = 430;
constexpr int kNameRight = kColOther - 8, kOtherRight = kPanelX2 - 4;

// The text cut to fit in `width` pixels in the current style.
std::string fitted(std::string text, int width) {
  while (!text.empty() && gfx::textwidth(text) > width) text.pop_back();
  return text;
}

void showHelp(std::string_view line1, std::string_view line2) {
  ui::showHelpLine({{{20, line1}, {20, line2}}, 2, false});
}

void drawFrame() {
  ui::clearWorkArea();
  ui::drawCenteredTitle(kTitleY, t::kSearchTitle);
  gfx::setcolor(gfx::kBlue);
  gfx::settextstyle(gfx::kSmallFont, 0, 5);
  gfx::outtextxy(kLabelX, kBoxY, t::kSearchLabel);
  ui::drawPanel(kPanelX1, kPanelY1, kPanelX2, kPanelY2, true);
  gfx::setcolor(gfx::kBlue);
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  gfx::outtextxy(kColReg, kHeaderY, t::kSearchColRegistro);
  gfx::outtextxy(kColKey, kHeaderY, t::kSearchColClave);
  gfx::outtextxy(kColName, kHeaderY, t::kSearchColNombre);
  gfx::outtextxy(kColOther, kHeaderY, t::kSearchColOtro);
  showHelp(t::kSearchHelp1, t::kSearchHelp2);
  ui::drawKeyHints(true, true, false, true);
}

// The box with the text and a cursor after it.
void drawText(const std::string& text) {
  ui::drawInputBox(kBoxX, kBoxY - 2, kMaxText + 1);
  gfx::setcolor(gfx::kBlue);
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  gfx::outtextxy(kBoxX + 4, kBoxY, text);
  const int x = kBoxX + 4 + gfx::textwidth(text);
  gfx::setcolor(gfx::kBlue);
  gfx::line(x + 1, kBoxY + 11, x + 6, kBoxY + 11);
}

void drawCount(std::size_t n, bool typed) {
  gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
  gfx::bar(kCountX, kBoxY - 4, kPanelX2, kBoxY + 16);
  if (!typed) return;
  std::string s =
      n == 1 ? std::string(t::kSearchOneFound) : std::to_string(n) + std::string(t::kSearchFound);
  gfx::setcolor(gfx::kBlue);
  gfx::settextstyle(gfx::kSmallFont, 0, 5);
  gfx::outtextxy(kCountX, kBoxY, s);
}

// The page that holds `selected`, with it highlighted.
void drawResults(const std::vector<store::SearchHit>& hits, std::size_t selected) {
  // From under the headers: the accents of capitals stand above a row.
  gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
  gfx::bar(kPanelX1 + 2, kFirstRowY - 3, kPanelX2 - 2, kPanelY2 - 2);
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  const std::size_t top = selected / kSearchRows * kSearchRows;
  for (std::size_t i = top; i < hits.size() && i < top + kSearchRows; ++i) {
    const int y = kFirstRowY + kRowPitch * static_cast<int>(i - top);
    const bool on = i == selected;
    if (on) {
      gfx::setfillstyle(gfx::kSolidFill, gfx::kBlue);
      gfx::bar(kPanelX1 + 3, y - 1, kPanelX2 - 3, y + kRowPitch - 2);
    }
    const HitRow row = hitRow(hits[i]);
    gfx::setcolor(on ? gfx::kYellow : gfx::kDarkGrey);
    gfx::outtextxy(kColReg, y, row.reg);
    gfx::setcolor(on ? gfx::kYellow : gfx::kLightGreen);
    gfx::outtextxy(kColKey, y, row.key);
    gfx::setcolor(gfx::kWhite);
    gfx::outtextxy(kColName, y, fitted(row.name, kNameRight - kColName));
    gfx::setcolor(on ? gfx::kWhite : gfx::kBlue);
    gfx::outtextxy(kColOther, y, fitted(row.other, kOtherRight - kColOther));
  }
}

// The hit's record on its register's form until a key comes.
void showRecord(const store::SearchHit& h) {
  ui::clearWorkArea();
  switch (h.reg) {
    case kAlumno:
      alumnos::showConsultaAlumno(*static_cast<const AlumnoRec*>(h.rec));
      break;
    case kMentor:
      mentores::showConsultaMentor(*static_cast<const MentorRec*>(h.rec));
      break;
    case kTutor:
      profesores::showConsultaTutor(*static_cast<const TutorRec*>(h.rec));
      break;
    default:
      profesores::showConsultaAsesor(*static_cast<const AsesorRec*>(h.rec));
      break;
  }
  showHelp(t::kSearchShownHelp1, t::kSearchShownHelp2);
  ui::drawKeyHints(false, false, false, false);
  // An extended key is one key: its code is read too.
  if (platform::readKey() == keys::kExtended) platform::readKey();
}

}  // namespace

void buscar(const Lists& lists) {
  ui::HelpScope help(&t::kHelpSearch);
  store::Search search(searchIndexes(lists));
  std::string text;
  std::size_t selected = 0;
  bool whole = true;  // the frame too, not only what a key changes
  for (;;) {
    const auto& hits = search.hits();
    if (whole) drawFrame();
    whole = false;
    drawText(text);
    drawCount(hits.size(), !text.empty());
    drawResults(hits, selected);

    uint8_t key = platform::readKey();
    if (key == keys::kEsc) return;
    if (key == keys::kExtended) {
      const std::size_t last = hits.empty() ? 0 : hits.size() - 1;
      switch (platform::readKey()) {
        case keys::kUp:
          if (selected > 0) --selected;
          break;
        case keys::kDown:
          selected = std::min(last, selected + 1);
          break;
        case keys::kPgUp:
          selected = selected >= kSearchRows ? selected - kSearchRows : 0;
          break;
        case keys::kPgDn:
          selected = std::min(last, selected + kSearchRows);
          break;
        case keys::kHome:
          selected = 0;
          break;
        case keys::kEnd:
          selected = last;
          break;
        default:
          break;
      }
    } else if (key == keys::kEnter) {
      if (selected < hits.size()) {
        showRecord(hits[selected]);
        whole = true;
      }
    } else if (key == keys::kBackspace) {
      if (!text.empty()) {
        text.pop_back();
        search.run(text);
        selected = 0;
      }
    } else if (key >= ' ' && key != 127 && text.size() < kMaxText) {
      text.push_back(static_cast<char>(key));
      search.run(text);
      selected = 0;
    }
  }
}

}  // namespace overview
