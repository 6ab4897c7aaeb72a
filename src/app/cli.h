// The command line: where the data lives, how the program is driven
// (window or headless key script), the one-off commands and the export and
// import subcommands.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace app {

struct CommandLine {
  enum class Command { kRun, kExport, kImport };
  Command command = Command::kRun;
  std::string dataDir = ".";
  bool userData = false;  // --user-data without --data-dir: the user's data directory
  bool headless = false;
  std::string keysFile;
  std::string shotsDir;                 // empty: no screenshots
  std::optional<platform::Date> today;  // empty: the system date
  bool setPassword = false;
  bool help = false;
  std::string helpText;  // with help: the text of the command asked about
  bool version = false;
  // export and import
  std::string registerName;  // alumnos, mentores, tutores or asesores
  std::string format = "csv";
  std::string outputFile;  // export; empty: standard output
  bool bom = false;        // export as CSV: the options a spreadsheet's CSV wants
  std::string separator;   // "," (the default), ";" or "tab"
  std::string encoding;    // "utf-8" (the default) or "windows-1252"
  std::string headers;     // "names" (the default) or "labels"
  std::string inputFile;   // import
  bool dryRun = false;
  // import only
  bool update = false;
  bool ignoreExtra = false;
  std::string importSeparator;  // empty: found from the file
  std::string importEncoding;   // empty: found from the file
  std::string sheet;            // empty: the workbook's first
};

// Parses the arguments after the program name. False with a one-line
// reason in `error` for an unknown option, a missing value or a bad date.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

// The program's usage lines, shown after a command-line error.
std::string usageText();

}  // namespace app
