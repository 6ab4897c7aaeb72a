// BAJAS, MODIFICACIONES and CONSULTAS MENTOR: the three screens that find one
// stored mentor by matricula, show it, and then remove it, change it in
// place or only show it.
#include <string_view>

#include "mentores/field_cycle.h"
#include "mentores/mentor_form.h"
#include "mentores/mentores.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/editors.h"
#include "ui/message_box.h"
#include "ui/widgets.h"

namespace mentores {

namespace {

namespace keys = platform::keys;

// The matricula prompt on the empty form with the screen's title. Returns
// whether the matricula was typed completely.
bool promptMatricula(std::string_view title, ShortString<8>& search, uint8_t& key) {
  drawMentorForm(MentorRec{}, false);
  ui::drawCenteredTitle(kTitleY, title);
  search.clear();
  const FormField& m = kFormFields[0];
  return ui::editMatricula(search, m.valueX, m.valueY, key);
}

// The delete and query screens' prompt and lookup. Sets `found` and returns
// kFound; or shows message 14 (incomplete) or 15 (unknown) and returns
// kNextPass, or kLeave when Esc ended the matricula without a mentor found.
enum class Lookup { kFound, kNextPass, kLeave };
template <typename List, typename Rec>
Lookup lookUpMentor(List& list, std::string_view title, uint8_t& key, Rec*& found) {
  ShortString<8> search;
  if (!promptMatricula(title, search, key)) {
    if (key == keys::kEsc) return Lookup::kLeave;
    ui::showMessage(ui::kMsgMatriculaInvalid);
    key = ' ';
    return Lookup::kNextPass;
  }
  found = list.findRecord(search);
  if (found != nullptr) return Lookup::kFound;
  ui::showMessage(ui::kMsgMatriculaNotFound);
  return key == keys::kEsc ? Lookup::kLeave : Lookup::kNextPass;
}

// The delete and query screens: show the found mentor with the title again,
// then the row. Returns the value of the button Enter was pressed on, or 0
// for Esc.
int showAndAsk(const MentorRec& found, std::string_view title,
               std::span<const ui::ButtonPlace> row) {
  drawMentorForm(found, true);
  ui::drawCenteredTitle(kTitleY, title);
  int index = 0;
  if (runFormRow(row, false, index) == keys::kEsc) return 0;
  return row[static_cast<std::size_t>(index)].value;
}

}  // namespace

void showConsultaMentor(const MentorRec& rec) {
  drawMentorForm(rec, true);
  ui::drawCenteredTitle(kTitleY, "CONSULTAS MENTOR");
}

void bajasMentor(MentorList& list) {
  constexpr std::string_view kTitle = "BAJAS MENTOR";
  ui::clearWorkArea();
  uint8_t key = 0;
  for (;;) {
    MentorRec* found = nullptr;
    const Lookup l = lookUpMentor(list, kTitle, key, found);
    if (l == Lookup::kLeave) return;
    if (l == Lookup::kNextPass) continue;
    const int pressed = showAndAsk(*found, kTitle, kFormButtons);
    if (pressed == 0 || pressed == kSalir) return;
    if (pressed == kAceptar) {
      list.unlinkRecord(found);
      ui::showMessage(ui::kMsgRecordDeleted);
    }
  }
}

void modificacionesMentor(MentorList& list) {
  constexpr std::string_view kTitle = "MODIFICACIONES MENTOR";
  ui::clearWorkArea();
  uint8_t key = 0;
  for (;;) {
    int focus = 0;
    ShortString<8> search;
    if (!promptMatricula(kTitle, search, key)) {
      if (key == keys::kEsc) return;
      drawMentorForm(MentorRec{}, false);
      ui::showMessage(ui::kMsgMatriculaInvalid);
      continue;
    }
    MentorRec* found = list.findRecord(search);
    if (found == nullptr) {
      // Over the form as the prompt left it; never leaves the screen.
      ui::showMessage(ui::kMsgMatriculaNotFound);
      key = 0;
      continue;
    }
    // The title strip stays empty while the record is changed. Each field
    // is stored into the listed record as its editor ends; no undo.
    drawMentorForm(*found, true);
    {
      ChangeGuard guard(list, *found);
      runFieldCycle(*found, kAceptarSalir, focus, key);
    }
    if (key == keys::kEsc || (key == keys::kEnter && focus == kSalir)) return;
  }
}

void consultasMentor(const MentorList& list) {
  constexpr std::string_view kTitle = "CONSULTAS MENTOR";
  ui::clearWorkArea();
  uint8_t key = 0;
  for (;;) {
    const MentorRec* found = nullptr;
    const Lookup l = lookUpMentor(list, kTitle, key, found);
    if (l == Lookup::kLeave) return;
    if (l == Lookup::kNextPass) continue;
    const int pressed = showAndAsk(*found, kTitle, kAceptarSalir);
    if (pressed == 0 || pressed == kSalir) return;
  }
}

}  // namespace mentores
