// Taking a data directory for an import: its lock, as the program takes it,
// and no change journal left by a run that ended without its saves (start-up
// replays that; the files alone would be stale).
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "store/i18n.h"
#include "store/journal.h"
#include "store/lock.h"

namespace exchange {

// 0 when the directory is ours, else the exit code (with its message said).
inline int takeDataDir(const std::string& dataDir) {
  std::string message;
  if (!store::lockDataDir(dataDir, message)) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 2;
  }
  struct stat st;
  std::string journal = dataDir + "/" + store::kJournalFileName;
  if (::stat(journal.c_str(), &st) == 0) {
    std::fprintf(stderr, "%s\n",
                 i18n::format(i18n::tr("orvi: %s holds changes of a run that did not end through "
                                       "its saves; start orvi on %s once to recover them, then "
                                       "try again"),
                              journal, dataDir)
                     .c_str());
    return 1;
  }
  return 0;
}

}  // namespace exchange
