// The four registers: their data files in the data directory, their start-up
// with the journal's recovery, and the program-wide access the menus and
// screens use.
#include "app/registers.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/menus.h"
#include "app/window_notices.h"
#include "store/i18n.h"
#include "store/paths.h"
#include "ui/notice.h"
#include "ui/office_texts.h"

namespace app {

namespace {
// Not owned here; null until setRegisters supplies an object.
Registers* current = nullptr;

// Mentores takes the default branch, so a number outside 1 to 4 would also come out as the
// mentores file.
const char* fileNameOf(uint8_t reg) {
  switch (reg) {
    case kRegTutores:
      return kTutorFileName;
    case kRegAsesores:
      return kAsesorFileName;
    case kRegAlumnos:
      return kAlumnoFileName;
    default:
      return kMentorFileName;
  }
}

}  // namespace

// Members are built in the order the struct declares them: lists, files, journal, then the
// register journals, which therefore receive objects that already exist. Reordering the struct
// changes this, whatever the list here says.
Registers::Registers(const std::string& dataDir)
    : tutorFile(dataDir + "/" + kTutorFileName, sizeof(TutorRec)),
      asesorFile(dataDir + "/" + kAsesorFileName, sizeof(AsesorRec)),
      mentorFile(dataDir + "/" + kMentorFileName, sizeof(MentorRec)),
      alumnoFile(dataDir + "/" + kAlumnoFileName, sizeof(AlumnoRec)),
      journal(dataDir),
      tutorJournal(journal, kRegTutores, tutorFile, tutores),
      asesorJournal(journal, kRegAsesores, asesorFile, asesores),
      mentorJournal(journal, kRegMentores, mentorFile, mentores),
      alumnoJournal(journal, kRegAlumnos, alumnoFile, alumnos) {
  // A tutor's key counts as taken when asesores holds it, and the reverse below. Both lambdas keep
  // `this`, so the object must stay at one address while its journals are in use.
  tutorJournal.setKeyTakenElsewhere(
      [this](const TutorRec& t) { return asesores.findRecord(t.key()) != nullptr; });
  asesorJournal.setKeyTakenElsewhere(
      [this](const AsesorRec& a) { return tutores.findRecord(a.key()) != nullptr; });
}

void openRegisters(Registers& r) {
  const bool found = r.journal.open();
  // The journal is opened first because each register's open takes the recovery read from it. All
  // four are open before replay() runs, since one journal carries the changes of them all.
  r.tutorJournal.open(r.journal.recoveryOf(kRegTutores));
  r.asesorJournal.open(r.journal.recoveryOf(kRegAsesores));
  r.mentorJournal.open(r.journal.recoveryOf(kRegMentores));
  r.alumnoJournal.open(r.journal.recoveryOf(kRegAlumnos));
  if (!found) return;

  const std::size_t replayed = r.journal.replay();
  // misfit() gives a register number; 0, which no register has, means none. The change that failed
  // is the one after those replayed: with 5 replayed, the message names change 6.
  if (r.journal.misfit() != 0) {
    std::fprintf(stderr, "%s\n",
                 i18n::format(i18n::tr("orvi: change %zu of %s does not fit %s (%s); it and the "
                                       "changes after it were not replayed"),
                              replayed + 1, store::kJournalFileName, fileNameOf(r.journal.misfit()),
                              i18n::tr(r.journal.misfitReason().c_str()))
                     .c_str());
  }
  const bool torn = r.journal.endedTorn();
  const bool damaged = r.journal.damaged();
  // Relies on the register numbers running from 1 to 4 without a gap.
  for (uint8_t reg = kRegTutores; reg <= kRegMentores; ++reg) {
    if (r.journal.recoveryOf(reg).foreign) {
      std::fprintf(stderr, "%s\n",
                   i18n::format(i18n::tr("orvi: %s is not the file %s was kept against; its "
                                         "journaled changes were not replayed"),
                                fileNameOf(reg), store::kJournalFileName)
                       .c_str());
    }
  }
  if (damaged) {
    std::fprintf(stderr, "%s\n",
                 i18n::format(i18n::tr("orvi: %s is damaged; what follows the damage was not "
                                       "replayed"),
                              store::kJournalFileName)
                     .c_str());
  }
  const bool copied = r.journal.endReplay();
  std::fprintf(stderr, "%s%s\n",
               i18n::format(i18n::trn("orvi: the last run was cut short; recovered %zu change "
                                      "from %s",
                                      "orvi: the last run was cut short; recovered %zu changes "
                                      "from %s",
                                      replayed),
                            replayed, store::kJournalFileName)
                   .c_str(),
               torn ? i18n::tr(" (its unfinished last entry was ignored)") : "");
  if (copied) {
    std::fprintf(stderr, "%s\n",
                 i18n::format(i18n::tr("orvi: the journal as found is kept in %s"),
                              store::kUnreplayedFileName)
                     .c_str());
  }
  // The same, over the title screen.
  namespace office = ui::office;
  // Only a count of 1 takes the fixed singular text; 0 goes through kRecoveredMany like the larger
  // numbers.
  std::vector<std::string> lines = {
      replayed == 1 ? std::string(office::kRecoveredOne)
                    : ui::fillIn(office::kRecoveredMany, {std::to_string(replayed)})};
  // alumnoFile stands for all four here, as their paths are built from the same data directory.
  if (copied) {
    lines.push_back(ui::fillIn(
        office::kRecoveredPart,
        {fullPath(store::dirOf(r.alumnoFile.path())) + "/" + store::kUnreplayedFileName}));
  }
  // Queued rather than shown: a screen brings it up later with showQueuedNotices, as
  // chooseFirstPassword does.
  queueNotice(std::move(lines));
}

// Reports a run-time error when no object is set, so callers do no null check of their own.
Registers& registers() {
  if (current == nullptr) store::runtimeError(EFAULT, "registers");
  return *current;
}

// The caller keeps ownership and must keep the object alive while registers() is in use.
void setRegisters(Registers* r) {
  current = r;
}

}  // namespace app
