// One running program per data directory: an exclusive lock on
// DIR/orvi.lock, held from start-up until the process ends.
#pragma once

#include <string>

namespace store {

inline constexpr const char* kLockFileName = "orvi.lock";

// Takes the lock on dataDir (creating orvi.lock when needed) and keeps it
// for the rest of the process. False, with a message for the user, when
// another program holds it or the lock file cannot be had.
bool lockDataDir(const std::string& dataDir, std::string& message);

}  // namespace store
