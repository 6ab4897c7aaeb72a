// The backup folders and the restore: every file read and checked whole
// before anything is changed, the live files kept in a folder of their own
// (store/backup_folders.h), then each file replaced by the crash-safe save.
#include "app/restore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "alumnos/alumno_fields.h"
#include "alumnos/alumno_rec.h"
#include "mentores/mentor_fields.h"
#include "mentores/mentor_rec.h"
#include "platform/cp437.h"
#include "profesores/profesor_fields.h"
#include "profesores/profesor_rec.h"
#include "store/backup_folders.h"
#include "store/backups.h"
#include "store/i18n.h"
#include "store/paths.h"
#include "store/record_file.h"
#include "store/register_history.h"
#include "store/runtime_error.h"

namespace app {

namespace {

using i18n::tr;

// Lists the backup folders of a data directory and puts chosen register files back from one of
// them. The table kRegisters drives both jobs: file names, record sizes and history fields come
// from it. A restore holds the chosen files whole in memory, so that what was checked is what gets
// written. Its stages run in a fixed order: check, count, keep, announce to the history, replace,
// finish. Until the live files have been kept, a failure returns with the problems listed and done
// still false.
constexpr const char* kBackupsDir = store::kBackupsDirName;
constexpr std::string_view kBeforeRestore = "-before-restore-";

// The position of a row matters: listBackupDays fills BackupDay::files by the same index, and that
// array has four places, so a new row needs a larger array too.
const RestoreRegister kRegisters[] = {
    {"alumnos", alumnos::kFileName, sizeof(AlumnoRec), alumnos::kAlumnoFields},
    {"mentores", mentores::kFileName, sizeof(MentorRec), mentores::kMentorFields},
    {"tutores", profesores::kTutorFileName, sizeof(TutorRec), profesores::kTutorFields},
    {"asesores", profesores::kAsesorFileName, sizeof(AsesorRec), profesores::kAsesorFields},
};

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string errorText(int err) {
  return err == EINVAL ? tr("not a regular file") : std::strerror(err);
}

// Keeps the live data files of dataDir in a new folder of backups/ named
// after now; the folder's name, or an empty string with the problem said.
std::string keepLiveFiles(const std::string& dataDir, const std::string& now,
                          std::vector<std::string>& problems) {
  // "YYYY-MM-DD HH:MM:SS" -> "YYYY-MM-DD-before-restore-HHMMSS"
  const std::string name = now.substr(0, 10) + std::string(kBeforeRestore) + now.substr(11, 2) +
                           now.substr(14, 2) + now.substr(17, 2);
  // The files of all the registers are kept, even when the request chose only some of them.
  std::vector<std::string> files;
  for (const RestoreRegister& r : kRegisters) files.emplace_back(r.fileName);
  int err = 0;
  std::optional<std::string> folder = store::keepInNewBackupFolder(dataDir, name, files, err);
  if (!folder) {
    problems.push_back(i18n::format(tr("cannot keep the live files in %s: %s"),
                                    std::string(kBackupsDir) + "/" + name,
                                    std::string(std::strerror(err))));
    // The empty string is the failure sign restoreBackup tests before it replaces a file.
    return {};
  }
  return *folder;
}

}  // namespace

std::span<const RestoreRegister> restoreRegisters() {
  return kRegisters;
}

// The match is exact, case included. The pointer leads into the static table, so it stays valid
// for the whole run; an unknown name gives null.
const RestoreRegister* restoreRegisterNamed(std::string_view name) {
  for (const RestoreRegister& r : kRegisters) {
    if (name == r.name) return &r;
  }
  return nullptr;
}

// Takes the name apart from the left. For "2024-05-06-before-restore-070809-2" the first 10
// characters must parse as a day, then come the marker, six digits and the tail "-2". A bare day
// is accepted at the second test, and a name ending in a bare "-" is refused because allDigits
// wants at least one digit.
bool isBackupFolderName(std::string_view name) {
  store::Day d;
  if (name.size() < 10 || !store::parseIsoDay(std::string(name.substr(0, 10)), d)) return false;
  if (name.size() == 10) return true;
  std::string_view rest = name.substr(10);
  if (rest.substr(0, kBeforeRestore.size()) != kBeforeRestore) return false;
  rest = rest.substr(kBeforeRestore.size());
  if (rest.size() < 6 || !allDigits(rest.substr(0, 6))) return false;
  rest = rest.substr(6);
  return rest.empty() || (rest[0] == '-' && allDigits(rest.substr(1)));
}

std::vector<BackupDay> listBackupDays(const std::string& dataDir) {
  std::vector<BackupDay> days;
  const std::string root = dataDir + "/" + kBackupsDir;
  for (const std::string& name : store::backupFolderNames(dataDir)) {
    if (isBackupFolderName(name)) days.push_back(BackupDay{name, {}});
  }
  for (BackupDay& day : days) {
    for (std::size_t i = 0; i < std::size(kRegisters); ++i) {
      std::optional<uint64_t> size =
          store::regularFileSize(root + "/" + day.name + "/" + kRegisters[i].fileName);
      if (!size) continue;
      BackupFile& f = day.files[i];
      f.present = true;
      // With records of 100 bytes, a file of 250 bytes counts as 2 records and is not whole; an
      // empty file counts as 0 records and is whole.
      f.records = *size / kRegisters[i].recordSize;
      f.whole = *size % kRegisters[i].recordSize == 0;
    }
  }
  // Newest first: by date, and a day's folders made by restores (later in
  // the day than its backup) before the day's backup.
  std::sort(days.begin(), days.end(),
            [](const BackupDay& a, const BackupDay& b) { return a.name > b.name; });
  return days;
}

RestoreResult restoreBackup(const RestoreRequest& req, store::History& history) {
  RestoreResult result;
  // chosen, bytes and result.counts share one index from here on, so their order must stay the
  // same.
  std::vector<const RestoreRegister*> chosen = req.registers;
  if (chosen.empty()) {
    for (const RestoreRegister& r : kRegisters) chosen.push_back(&r);
  }
  const std::string folder = std::string(kBackupsDir) + "/" + req.day;
  // The form of the name is tested first, so a day of another form is not looked up on disk.
  if (!isBackupFolderName(req.day) || !store::isDirectory(req.dataDir + "/" + folder)) {
    result.problems.push_back(i18n::format(tr("no backup folder %s"), folder));
    return result;
  }

  // Every file read and checked before anything changes.
  std::vector<std::string> bytes(chosen.size());
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const RestoreRegister& r = *chosen[i];
    const std::string path = folder + "/" + r.fileName;
    // The loop goes on after a problem, so one run reports every bad file. A file of 0 bytes
    // passes the size check and restores the register to no records.
    if (int err = store::readRegularFile(req.dataDir + "/" + path, bytes[i]); err != 0) {
      result.problems.push_back(path + ": " + errorText(err));
    } else if (bytes[i].size() % r.recordSize != 0) {
      result.problems.push_back(
          i18n::format(tr("%s: %zu bytes, not a whole number of records of %zu bytes"), path,
                       bytes[i].size(), r.recordSize));
    }
  }
  if (!result.problems.empty()) return result;

  for (const RestoreRegister* r : chosen) {
    RestoreCount c{r, 0, 0};
    if (std::optional<uint64_t> size = store::dataFileSize(req.dataDir + "/" + r->fileName)) {
      c.before = *size / r->recordSize;
    }
    result.counts.push_back(c);
  }
  // now must have its full form, since keepLiveFiles cuts it by position: "2024-05-06 07:08:09"
  // gives the day 2024-05-06 and the time 070809.
  result.keptAs = keepLiveFiles(req.dataDir, req.now, result.problems);
  if (result.keptAs.empty()) return result;

  // The history lines of the restored records, kept durably before the
  // first file is replaced, written after the last.
  std::vector<store::History::Group> groups;
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const RestoreRegister& r = *chosen[i];
    store::RegisterHistory words(history, r.name, r.fields, cp437::toUtf8);
    std::vector<store::HistoryLine> lines;
    // The size check above makes the last step end exactly at the end of the bytes: 300 bytes in
    // records of 100 give the offsets 0, 100 and 200.
    for (std::size_t at = 0; at < bytes[i].size(); at += r.recordSize) {
      lines.push_back(words.line(bytes[i].data() + at, store::kOpRestauracion, folder));
    }
    groups.push_back(store::History::Group{req.dataDir + "/" + r.fileName, bytes[i].size(),
                                           store::History::replacementHash(bytes[i]),
                                           history.make(lines)});
  }
  history.beginReplacement(groups);
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const RestoreRegister& r = *chosen[i];
    store::RecordFile file(req.dataDir + "/" + r.fileName, r.recordSize);
    // A live file that cannot be opened is created, so a restore can also bring back a register
    // whose file is gone.
    if (!file.open()) file.create();
    file.replaceWith([&](store::RecordFile::Writer& w) {
      for (std::size_t at = 0; at < bytes[i].size(); at += r.recordSize) {
        w.write(bytes[i].data() + at);
      }
    });
    file.close();
    result.counts[i].after = bytes[i].size() / r.recordSize;
  }
  history.endReplacement(groups);
  result.done = true;
  return result;
}

}  // namespace app
