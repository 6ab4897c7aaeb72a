// Registers out and in on the command line: `orvi export` writes a register
// as CSV or XLSX, `orvi import` adds the rows of a CSV file with every value
// checked by the rules the screens enforce. No drawing; the data directory's
// lock is held while they run.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "store/value_rules.h"

namespace exchange {

enum class Register { kAlumnos, kMentores, kTutores, kAsesores };
// alumnos, mentores, tutores, asesores.
std::optional<Register> registerNamed(std::string_view name);

enum class Format { kCsv, kXlsx };

struct ExportRequest {
  std::string dataDir;
  Register reg = Register::kAlumnos;
  Format format = Format::kCsv;
  std::string outputFile;  // empty: standard output
};

struct ImportRequest {
  std::string dataDir;
  Register reg = Register::kAlumnos;
  std::string inputFile;
  bool dryRun = false;
  rules::Letters letters = rules::kDefaultLetters;
};

// Exit codes: 0 done, 1 refused or failed (with messages on standard
// error), 2 the data directory is in use by a running program.
int exportRegister(const ExportRequest& request);
int importRegister(const ImportRequest& request);

}  // namespace exchange
