// One running program per data directory: an exclusive lock on
// DIR/orvi.lock, held from start-up until the process ends.
#pragma once

#include <string>

namespace store {

inline constexpr const char* kLockFileName = "orvi.lock";

// Whether dataDir can hold the data: a directory this process may list,
// enter and write in. kOk, or what is wrong (err: the system's error number
// when one says more).
enum class DataDirState { kOk, kMissing, kNotADirectory, kUnreadable, kReadOnly };
DataDirState checkDataDir(const std::string& dataDir, int& err);

// Takes the lock on dataDir (creating orvi.lock when needed) and keeps it
// for the rest of the process. False, with a message for the user, when
// another program holds it or the lock file cannot be had.
// `held` (when given) says whether it was another program's lock.
bool lockDataDir(const std::string& dataDir, std::string& message, bool* held = nullptr);

}  // namespace store
