// ALTAS, BAJAS, MODIFICACIONES and CONSULTAS of tutors and advisors: one set
// of screens over either record type, told apart by their Kind.

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "profesores/profesor_form.h"
#include "profesores/profesores.h"
#include "ui/editors.h"
#include "ui/message_box.h"
#include "ui/widgets.h"

namespace profesores {

namespace {

namespace keys = platform::keys;

// A key value that is neither Esc nor Enter, so no loop takes it for an ending key.
constexpr uint8_t kBlank = ' ';

// The screen's title in the form's title bar.
void title(std::string_view text) {
  ui::drawCenteredTitle(kTitleY, text);
}

// kNextCycle means the entry was refused and its message shown: the caller redraws the form and
// asks again. kLeave is Esc, which ends the screen.
enum class Prompt { kValid, kNextCycle, kLeave };

// The R.F.C. prompt into `rfc` (emptied first) on a form drawn empty.
Prompt promptRfc(ShortString<13>& rfc, uint8_t& key) {
  rfc.clear();
  // The editor returns false for Esc and for a bad R.F.C. alike; the key tells them apart.
  if (ui::editRfc(rfc, kRfcRow.valueX, kRfcRow.valueY, key)) return Prompt::kValid;
  if (key == keys::kEsc) return Prompt::kLeave;
  ui::showMessage(ui::kMsgRfcInvalid);
  key = kBlank;
  return Prompt::kNextCycle;
}

// The typed R.F.C. is looked up in both registers before the other fields are asked for, so a
// teacher found in either is not added. The fields go into a local record, which the list gets on
// Enter with "Aceptar"; Esc, "Salir" and "Cancelar" drop it.
template <typename Rec, typename Other>
void altas(RecordList<Rec>& list, const RecordList<Other>& other, const Kind& kind) {
  const FieldLoopOptions options{kFormButtons, 3, true, true};
  ui::clearWorkArea();
  gfx::setbkcolor(gfx::kLightGrey);
  uint8_t key = kBlank;
  for (;;) {
    int selected = 0;
    Rec working{};
    drawProfesorForm(working, false);
    title(kind.altas);
    const Prompt p = promptRfc(working.rfc, key);
    if (p == Prompt::kLeave) return;
    if (p == Prompt::kNextCycle) continue;

    if (const Rec* stored = list.findRecord(working.rfc)) {
      drawProfesorForm(*stored, true);
      ui::showMessage(ui::kMsgRfcDuplicate);
    } else if (other.findRecord(working.rfc) != nullptr) {
      ui::showMessage(kind.inOtherRegister);
    } else {
      runFieldLoop(working, key, selected, options);
      // Enter ends the field loop only with selected at 1 to 3, so the index is in range. This
      // press also covers an Enter given in a text field, where runRow drew none.
      if (kind.advisor && key == keys::kEnter) {
        const ui::ButtonPlace& b = kFormButtons[selected - 1];
        ui::pressButton(b.x, b.y, b.label);
      }
      if (key == keys::kEnter && selected == kAceptar) {
        list.appendRecord(working);
        ui::showMessage(ui::kMsgRecordAdded);
      }
    }
    // After a duplicate selected is still 0, so an Enter left in key by the prompt does not leave
    // the screen.
    if (key == keys::kEsc || (key == keys::kEnter && selected == kSalir)) return;
  }
}

template <typename Rec>
void bajas(RecordList<Rec>& list, const Kind& kind) {
  ui::clearWorkArea();
  uint8_t key = kBlank;
  ShortString<13> typed;
  for (;;) {
    drawProfesorForm(Rec{}, false);
    title(kind.bajas);
    const Prompt p = promptRfc(typed, key);
    if (p == Prompt::kLeave) return;
    if (p == Prompt::kNextCycle) continue;

    Rec* found = list.findRecord(typed);
    if (found == nullptr) {
      ui::showMessage(ui::kMsgRfcNotFound);
      key = kBlank;
      continue;
    }
    drawProfesorForm(*found, true);
    title(kind.bajas);
    int selected = 0;
    key = runRow(kFormButtons, false, kind.advisor, selected);
    // selected is set whichever key ended the row, so the key test is what stops Esc on a focused
    // "Aceptar" from deleting.
    if (key == keys::kEnter && selected == kAceptar) {
      list.unlinkRecord(found);
      ui::showMessage(ui::kMsgRecordDeleted);
    }
    // Only Esc leaves the tutors' screen; there "Salir" keeps the record
    // like "Cancelar" and brings the prompt back.
    if (key == keys::kEsc || (kind.advisor && selected == kSalir)) return;
  }
}

// Unlike altas, this edits the stored record itself, and no copy is kept here to put back on Esc
// or "Salir". "Aceptar" only goes on to the next prompt.
template <typename Rec>
void modificaciones(RecordList<Rec>& list, const Kind& kind) {
  const FieldLoopOptions options{kAceptarSalir, 2, kind.advisor, false};
  ui::clearWorkArea();
  uint8_t key = kBlank;
  ShortString<13> typed;
  for (;;) {
    int selected = 0;
    drawProfesorForm(Rec{}, false);
    title(kind.modificaciones);
    const Prompt p = promptRfc(typed, key);
    if (p == Prompt::kLeave) return;
    if (p == Prompt::kNextCycle) continue;

    Rec* found = list.findRecord(typed);
    if (found == nullptr) {
      ui::showMessage(ui::kMsgRfcNotFound);
      if (key == keys::kEsc) return;
      continue;
    }
    drawProfesorForm(*found, true);
    // Drawing the form wiped the title; the advisors' screen leaves the bar blank while a record
    // is edited.
    if (!kind.advisor) title(kind.modificaciones);
    {
      // The block ends the guard as soon as the field loop returns, before the screen is left or
      // another R.F.C. is asked for.
      ChangeGuard guard(list, *found);
      runFieldLoop(*found, key, selected, options);
    }
    if (key == keys::kEsc || (key == keys::kEnter && selected == kSalir)) return;
  }
}

template <typename Rec>
void consultas(const RecordList<Rec>& list, const Kind& kind) {
  ui::clearWorkArea();
  uint8_t key = kBlank;
  ShortString<13> typed;
  for (;;) {
    drawProfesorForm(Rec{}, false);
    title(kind.consultas);
    const Prompt p = promptRfc(typed, key);
    if (p == Prompt::kLeave) return;
    if (p == Prompt::kNextCycle) continue;

    const Rec* found = list.findRecord(typed);
    if (found == nullptr) {
      ui::showMessage(ui::kMsgRfcNotFound);
      if (key == keys::kEsc) return;
      continue;
    }
    drawProfesorForm(*found, true);
    title(kind.consultas);
    int selected = 0;
    key = runRow(kAceptarSalir, false, kind.advisor, selected);
    if (key == keys::kEsc || selected == kSalir) return;
  }
}

}  // namespace

// The first list is the one added to and the second is only searched. The Kind has to match the
// first, since it brings the titles and the message for a teacher found in the second.
void altasTutor(TutorList& tutores, const AsesorList& asesores) {
  altas(tutores, asesores, kTutorKind);
}
void altasAsesor(AsesorList& asesores, const TutorList& tutores) {
  altas(asesores, tutores, kAsesorKind);
}
void bajasTutor(TutorList& tutores) {
  bajas(tutores, kTutorKind);
}
void bajasAsesor(AsesorList& asesores) {
  bajas(asesores, kAsesorKind);
}
void modificacionesTutor(TutorList& tutores) {
  modificaciones(tutores, kTutorKind);
}
void modificacionesAsesor(AsesorList& asesores) {
  modificaciones(asesores, kAsesorKind);
}
// Unlike consultas, this does not clear the work area first; the title comes second because the
// form paints over its bar.
void showConsultaTutor(const TutorRec& rec) {
  drawProfesorForm(rec, true);
  title(kTutorKind.consultas);
}
void showConsultaAsesor(const AsesorRec& rec) {
  drawProfesorForm(rec, true);
  title(kAsesorKind.consultas);
}
void consultasTutor(const TutorList& tutores) {
  consultas(tutores, kTutorKind);
}
void consultasAsesor(const AsesorList& asesores) {
  consultas(asesores, kAsesorKind);
}

}  // namespace profesores
