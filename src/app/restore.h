// Bringing back a day's backup: the backup folders of a data directory
// with the records each file holds, the checks a restore makes before it
// changes anything, and the restore itself (the live files kept first as a
// folder of their own, then each chosen file replaced with the crash-safe
// save, the history told of every restored record). Used by orvi backups,
// orvi restore and the RESPALDOS screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "store/history.h"
#include "store/value_rules.h"

namespace app {

// One register as a restore sees it.
struct RestoreRegister {
  const char* name;      // alumnos, mentores, tutores, asesores
  const char* fileName;  // its data file
  std::size_t recordSize;
  std::span<const rules::Field> fields;
};
// In the order orvi backups shows them.
std::span<const RestoreRegister> restoreRegisters();
const RestoreRegister* restoreRegisterNamed(std::string_view name);

// What a backup folder holds of one register.
struct BackupFile {
  bool present = false;
  uint64_t records = 0;
  bool whole = true;  // a whole number of records
};
struct BackupDay {
  std::string name;     // "YYYY-MM-DD" or "YYYY-MM-DD-before-restore-HHMMSS"
  BackupFile files[4];  // in restoreRegisters() order
};
// The folders of dataDir/backups, newest first.
std::vector<BackupDay> listBackupDays(const std::string& dataDir);
// Whether name is a folder name a restore takes.
bool isBackupFolderName(std::string_view name);

struct RestoreRequest {
  std::string dataDir;
  std::string day;                                // a folder of backups/
  std::vector<const RestoreRegister*> registers;  // empty: all four
  std::string now;  // "YYYY-MM-DD HH:MM:SS": names the folder of the live files
};
struct RestoreCount {
  const RestoreRegister* reg;
  uint64_t before = 0;
  uint64_t after = 0;
};
struct RestoreResult {
  bool done = false;
  std::vector<std::string> problems;  // why nothing was changed
  std::string keptAs;                 // the folder the live files went to
  std::vector<RestoreCount> counts;
};

// With the data directory's lock held and no journal waiting: checks every
// file to restore, keeps the live files in backups/DAY-before-restore-HHMMSS/
// (DAY and time of `now`), replaces the chosen files and writes a history
// line per restored record, durably with the files. Nothing is changed
// when a check fails. A failure after the checks ends the program with the
// run-time error report (each file is then wholly old or wholly new).
RestoreResult restoreBackup(const RestoreRequest& request, store::History& history);

}  // namespace app
