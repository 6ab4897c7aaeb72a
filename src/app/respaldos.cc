// The RESPALDOS screen: a sunken panel with one row per backup folder
// (Up/Down, Home/End, PgUp/PgDn move the highlight), a confirmation box on
// Enter, and the outcome said in a box and on the screen's last line.
#include "app/respaldos.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/help_box.h"
#include "ui/office_texts.h"
#include "ui/text_box.h"
#include "ui/widgets.h"

namespace app {

namespace {

namespace keys = platform::keys;
namespace office = ui::office;

constexpr int kTitleY = 88;
constexpr int kPanelX1 = 40, kPanelY1 = 112, kPanelX2 = 600, kPanelY2 = 392;
constexpr int kHeaderY = 118;
constexpr int kFirstRowY = 138;
constexpr int kRowHeight = 15;
// Tied to the row geometry: row 15, the last, starts at 138 + 15 * 15 = 363 and its bar ends at
// 376, above the panel's edge at 392.
constexpr int kRows = 16;  // rows that fit the panel
constexpr int kDayX = 52;
constexpr int kColumnRightX[4] = {360, 440, 515, 588};  // counts end here
constexpr int kNoteY = 397;

// A missing file gets its own text, not 0, and an asterisk marks one that is not whole: 12 records
// read from such a file show as "12*".
std::string countText(const BackupFile& f) {
  if (!f.present) return std::string(office::kRespaldosNoFile);
  return std::to_string(f.records) + (f.whole ? "" : "*");
}

// The width is measured in the font set at that moment, so settextstyle must come before this
// call.
void drawRightAligned(int rightX, int y, std::string_view text) {
  gfx::outtextxy(rightX - gfx::textwidth(text), y, text);
}

// `row` is the place within the panel, 0 to 15, not an index into the days. The bar repaints the
// full row height, which wipes an earlier highlight; row 0 covers y 137 to 151 and row 1 starts at
// 152, so neighbours are left intact.
void drawRow(const BackupDay& d, int row, bool highlighted) {
  const int y = kFirstRowY + row * kRowHeight;
  gfx::setfillstyle(gfx::kSolidFill, highlighted ? gfx::kBlue : gfx::kLightGrey);
  gfx::bar(kPanelX1 + 3, y - 1, kPanelX2 - 3, y + kRowHeight - 2);
  gfx::setcolor(highlighted ? gfx::kWhite : gfx::kBlue);
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  gfx::outtextxy(kDayX, y, d.name);
  // The counts, the column positions and the headings in drawList share one index, so their order
  // must agree.
  for (int i = 0; i < 4; ++i) drawRightAligned(kColumnRightX[i], y, countText(d.files[i]));
}

// The note line under the panel: what was done, or the keys.
void drawNote(std::string_view text) {
  // Cleared first, or the end of a longer note would remain behind a shorter one.
  gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
  gfx::bar(kPanelX1, kNoteY - 1, kPanelX2, kNoteY + 14);
  gfx::setcolor(gfx::kBlue);
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  gfx::outtextxy(kPanelX1, kNoteY, text);
}

void drawList(const std::vector<BackupDay>& days, int top, int current) {
  ui::drawPanel(kPanelX1, kPanelY1, kPanelX2, kPanelY2, true);
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  gfx::setcolor(gfx::kDarkGrey);
  gfx::outtextxy(kDayX, kHeaderY, office::kRespaldosDayColumn);
  for (int i = 0; i < 4; ++i) {
    drawRightAligned(kColumnRightX[i], kHeaderY, office::kRespaldosColumns[i]);
  }
  if (days.empty()) {
    gfx::setcolor(gfx::kBlue);
    gfx::outtextxy(kDayX, kFirstRowY, office::kRespaldosNone);
    return;
  }
  // Stops at the end of a short list: with 5 days and top 0, min(16, 5) draws 5 rows.
  const int shown = std::min<int>(kRows, static_cast<int>(days.size()) - top);
  for (int row = 0; row < shown; ++row) {
    drawRow(days[static_cast<std::size_t>(top + row)], row, top + row == current);
  }
}

// Looks through all days, not just those on view, so the note can refer to a row that is scrolled
// out of sight.
bool anyPartial(const std::vector<BackupDay>& days) {
  for (const BackupDay& d : days) {
    for (const BackupFile& f : d.files) {
      if (f.present && !f.whole) return true;
    }
  }
  return false;
}

void drawScreen(const std::vector<BackupDay>& days, int top, int current) {
  ui::clearWorkArea();
  ui::drawKeyHints(true, true, false, true);
  ui::drawCenteredTitle(kTitleY, office::kRespaldosTitle);
  drawList(days, top, current);
  drawNote(anyPartial(days) ? office::kRespaldosPartialNote : office::kRespaldosKeys);
}

// Asks, then restores; the outcome in a box and on the note line. The day
// is a copy: the list it was chosen from is read again after a restore.
void confirmAndRestore(std::string day, std::vector<BackupDay>& days, int& top, int& current) {
  // The box gets string_views, so the joined text needs a named string that outlives the call.
  const std::string question = day + "?";
  const std::string_view ask[] = {office::kRespaldosConfirm1, office::kRespaldosConfirm2, question,
                                  office::kRespaldosConfirmKeys};
  if (!ui::showTextBox(ask)) return;
  RestoreResult result;
  if (!restoreAllFour(registers(), day, result)) {
    const std::string_view refused[] = {office::kRespaldosRefused1, office::kRespaldosRefused2,
                                        office::kRespaldosRefused3};
    ui::showTextBox(refused);
    return;
  }
  days = listBackupDays(registers().dataDir);
  // The highlight stays on the day brought back.
  for (std::size_t i = 0; i < days.size(); ++i) {
    // Found again by name, because the day's index in the new list may differ.
    if (days[i].name == day) current = static_cast<int>(i);
  }
  // Puts the chosen day at the top unless that would leave empty rows below. With 20 days and
  // current 18, top is min(18, 4) = 4; with 10 days the difference is negative and top becomes 0.
  top = std::max(0, std::min(current, static_cast<int>(days.size()) - kRows));
  drawScreen(days, top, current);
  const std::string done =
      std::string(office::kRespaldosDone1) + " " + std::string(office::kRespaldosDone2) + " " + day;
  // Must follow drawScreen, which writes its own text on the same note line.
  drawNote(done);
  const std::string kept = std::string(office::kRespaldosKeptIn);
  const std::string_view told[] = {office::kRespaldosDone1, office::kRespaldosDone2, day, kept,
                                   result.keptAs};
  ui::showTextBox(told);
}

}  // namespace

bool restoreAllFour(Registers& r, const std::string& day, RestoreResult& result) {
  // The live files first hold what memory holds: they are what the restore
  // keeps aside.
  store::saveFile(r.asesorFile, r.asesores);
  store::saveFile(r.tutorFile, r.tutores);
  store::saveFile(r.mentorFile, r.mentores);
  store::saveFile(r.alumnoFile, r.alumnos);
  RestoreRequest req{r.dataDir, day, {}, r.history.now()};
  // result is filled before the test, so the caller has it on a refusal too. By then the four
  // saves are done, but no file has been closed and no list reloaded.
  result = restoreBackup(req, r.history);
  if (!result.done) return false;
  // The lists as a fresh start loads the new files.
  const store::RegisterRecovery fresh;
  // Each file is closed before its journal opens it again, so that loading starts from the file
  // now in place. This is the open that openRegisters uses, with an empty recovery because the old
  // journal entries do not belong to the restored files.
  r.tutorFile.close();
  r.tutorJournal.open(fresh);
  r.asesorFile.close();
  r.asesorJournal.open(fresh);
  r.mentorFile.close();
  r.mentorJournal.open(fresh);
  r.alumnoFile.close();
  r.alumnoJournal.open(fresh);
  r.journal.filesReplaced();
  return true;
}

// While there are days, the loop keeps current within the list and within the 16 rows that start
// at top; the drawing and the indexing below depend on both.
void respaldosScreen() {
  ui::HelpScope help(&office::kHelpRespaldos);
  std::vector<BackupDay> days = listBackupDays(registers().dataDir);
  int top = 0, current = 0;
  drawScreen(days, top, current);
  for (;;) {
    uint8_t key = platform::readKey();
    if (key == keys::kEsc) return;
    if (key == keys::kEnter && !days.empty()) {
      confirmAndRestore(days[static_cast<std::size_t>(current)].name, days, top, current);
      continue;
    }
    if (key != keys::kExtended || days.empty()) continue;
    const int last = static_cast<int>(days.size()) - 1;
    int next = current;
    // An extended key takes two reads: kExtended first, then the code examined here. Up and Down
    // wrap round the ends, while paging stops there: with 20 days, PgDn from 10 gives min(19, 26)
    // = 19.
    switch (platform::readKey()) {
      case keys::kUp:
        next = current == 0 ? last : current - 1;
        break;
      case keys::kDown:
        next = current == last ? 0 : current + 1;
        break;
      case keys::kPgUp:
        next = std::max(0, current - kRows);
        break;
      case keys::kPgDn:
        next = std::min(last, current + kRows);
        break;
      case keys::kHome:
        next = 0;
        break;
      case keys::kEnd:
        next = last;
        break;
      default:
        continue;
    }
    if (next == current) continue;
    // Scrolls no further than needed to show next. Moving down from row 15 with top 0 gives next
    // 16 and top 16 - 16 + 1 = 1; moving above the panel makes next the top row.
    const int newTop = next < top ? next : (next >= top + kRows ? next - kRows + 1 : top);
    if (newTop != top) {
      top = newTop;
      current = next;
      drawList(days, top, current);
    } else {
      // The panel has not scrolled, so repainting two rows is enough. The old row is drawn before
      // current changes, since its place is worked out from current.
      drawRow(days[static_cast<std::size_t>(current)], current - top, false);
      drawRow(days[static_cast<std::size_t>(next)], next - top, true);
      current = next;
    }
  }
}

}  // namespace app
