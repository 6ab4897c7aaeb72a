// orvi backups, orvi restore and orvi history: the backup folders with
// their records, bringing one back under the data directory's lock, and the
// history of changes printed or checked.
#pragma once

#include "app/cli.h"

namespace app {

int runBackupsCommand(const CommandLine& cl);
int runRestoreCommand(const CommandLine& cl);
int runHistoryCommand(const CommandLine& cl);

}  // namespace app
