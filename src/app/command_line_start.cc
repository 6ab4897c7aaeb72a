// The first steps every entry of the program takes (orvi, and the export
// and import program it hands over to): the messages' language, the command
// line, --help and --version, the user's data directory; and the dated
// backups the settings ask for. Kept apart from the run's start-up so that
// the export and import program loads none of the window's libraries.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_name.h"
#include "app/data_dir.h"
#include "app/startup.h"
#include "platform/backend.h"
#include "platform/program_files.h"
#include "store/backups.h"
#include "store/i18n.h"
#include "store/runtime_error.h"

namespace app {

void say(const std::string& line) {
  std::fputs(line.c_str(), stderr);
  std::fputc('\n', stderr);
}

int startCommandLine(int argc, char** argv, CommandLine& cl) {
  store::installOutOfMemoryHandler();
  i18n::startMessages(platform::findLocaleDir());
  setCommandName(argc > 0 ? argv[0] : nullptr);
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  if (!parseCommandLine(args, cl, error)) {
    say("orvi: " + error);
    std::fputs(usageText().c_str(), stderr);
    return kUsageExit;
  }
  if (cl.help) {
    std::fputs(cl.helpText.c_str(), stdout);
    return 0;
  }
  if (cl.version) {
    std::printf("orvi %s\n", ORVI_VERSION);
    return 0;
  }
  if (cl.userData) {
    cl.dataDir = userDataDir();
    if (cl.dataDir.empty()) {
      say(i18n::tr("orvi: --user-data: no home directory (HOME is not set); use --data-dir DIR"));
      return kUsageExit;
    }
    if (!makeDataDir(cl.dataDir, error)) {
      say(error);
      return kUsageExit;
    }
  }
  return kGoOn;
}

void startBackups(const Settings& s) {
  store::setBackups(s.backups, [] {
    platform::Date d = platform::today();
    return store::Day{d.year, d.month, d.day};
  });
}

}  // namespace app
