// The four registers of the program: each one's list and data file, owned by
// the shell from start-up to shutdown.
#pragma once

#include "alumnos/alumno_fields.h"
#include "alumnos/alumno_rec.h"
#include "mentores/mentor_fields.h"
#include "mentores/mentor_rec.h"
#include "profesores/profesor_fields.h"
#include "profesores/profesor_rec.h"
#include "store/history.h"
#include "store/journal.h"
#include "store/record_file.h"
#include "store/record_list.h"
#include "store/register_history.h"
#include "store/register_journal.h"

namespace app {

struct Registers {
  RecordList<TutorRec> tutores;
  RecordList<AsesorRec> asesores;
  RecordList<MentorRec> mentores;
  RecordList<AlumnoRec> alumnos;
  store::RecordFile tutorFile;
  store::RecordFile asesorFile;
  store::RecordFile mentorFile;
  store::RecordFile alumnoFile;
  // Every change the screens make, until the file that holds it is saved.
  store::Journal journal;
  store::RegisterJournal<TutorRec> tutorJournal;
  store::RegisterJournal<AsesorRec> asesorJournal;
  store::RegisterJournal<MentorRec> mentorJournal;
  store::RegisterJournal<AlumnoRec> alumnoJournal;
  // The history of changes, written with the journal.
  store::History history;
  store::RegisterHistory tutorHistory;
  store::RegisterHistory asesorHistory;
  store::RegisterHistory mentorHistory;
  store::RegisterHistory alumnoHistory;
  std::string dataDir;
  explicit Registers(const std::string& dataDir, store::History::Clock clock = systemHistoryTime);
  // The local time as a history line shows it.
  static std::string systemHistoryTime();
};

// The register names the command line and the history use.
inline constexpr const char* kTutoresName = "tutores";
inline constexpr const char* kAsesoresName = "asesores";
inline constexpr const char* kMentoresName = "mentores";
inline constexpr const char* kAlumnosName = "alumnos";

// The start-up step of the four registers: opens and loads them in the
// order tutores, asesores, mentores, alumnos, replays the changes a journal
// left by a run that did not end through its saves (saying on standard
// error how many), and journals every change from then on.
// The history's recovery comes first (the lines a crash kept from it) and
// the history's retention (`historyMonths`, 0 keeps all) after.
void openRegisters(Registers& r, int historyMonths = 0);

// The data files' names in the data directory.
inline constexpr const char* kTutorFileName = profesores::kTutorFileName;
inline constexpr const char* kAsesorFileName = profesores::kAsesorFileName;
inline constexpr const char* kMentorFileName = mentores::kFileName;
inline constexpr const char* kAlumnoFileName = alumnos::kFileName;

// The program's registers, set up by start-up (or by a test).
Registers& registers();
void setRegisters(Registers* r);

}  // namespace app
