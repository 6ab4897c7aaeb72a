// Dated backups of the data files: before the first save of a day replaces
// a data file, the old file is kept as backups/YYYY-MM-DD/NAME in its data
// directory, and the days older than the setting are removed.
#pragma once

#include <functional>
#include <string>

namespace store {

struct Day {
  int year = 0;
  int month = 0;
  int day = 0;
};

inline constexpr int kDefaultBackupDays = 30;

// Saves from here on keep backups for keepDays days (0: none are made or
// removed), dated by today(). Until this is called no backups are made.
void setBackups(int keepDays, std::function<Day()> today);

// Called by a save just before it replaces dataFile (its path in the data
// directory), whose old contents are at oldFile (the file a link points at,
// or dataFile itself). Makes the day's backup of it unless there is one,
// and removes days older than the setting. A failure is reported on
// standard error and does not stop the save.
void backUpBeforeSave(const std::string& dataFile, const std::string& oldFile);

// "YYYY-MM-DD", and back (false when name is not a calendar date).
std::string isoDay(const Day& d);
bool parseIsoDay(const std::string& name, Day& out);

}  // namespace store
