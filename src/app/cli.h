// The command line: where the data lives, how the program is driven
// (window or headless key script) and the one-off commands.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace app {

struct CommandLine {
  std::string dataDir = ".";
  bool userData = false;  // --user-data without --data-dir: the user's data directory
  bool headless = false;
  std::string keysFile;
  std::string shotsDir;                 // empty: no screenshots
  std::optional<platform::Date> today;  // empty: the system date
  bool setPassword = false;
  bool help = false;
  bool version = false;
};

// Parses the arguments after the program name. False with a one-line
// reason in `error` for an unknown option, a missing value or a bad date.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

// The --help text.
std::string usageText();

}  // namespace app
