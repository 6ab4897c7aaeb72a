// Registers out and in on the command line: `orvi export` writes a register
// as CSV, XLSX or ODS, reading it as a program running on the data has it
// (no lock taken); `orvi import` adds (and with --update changes) records
// from a CSV file, an XLSX or an ODS workbook, with every value checked by
// the rules the screens enforce, under the data directory's lock. No drawing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "store/value_rules.h"

namespace exchange {

enum class Register { kAlumnos, kMentores, kTutores, kAsesores };
// alumnos, mentores, tutores, asesores.
std::optional<Register> registerNamed(std::string_view name);

enum class Format { kCsv, kXlsx, kOds };
// The CSV's character encoding: UTF-8, or the code page a Spanish-locale
// spreadsheet reads by default.
enum class Encoding { kUtf8, kWindows1252 };

struct ExportRequest {
  std::string dataDir;
  Register reg = Register::kAlumnos;
  Format format = Format::kCsv;
  std::string outputFile;  // empty: standard output
  // CSV only:
  bool bom = false;  // the UTF-8 byte-order mark first
  char separator = ',';
  Encoding encoding = Encoding::kUtf8;
  // The header row shows the screens' labels instead of the field names.
  bool labelHeaders = false;
};

struct ImportRequest {
  std::string dataDir;
  Register reg = Register::kAlumnos;
  std::string inputFile;  // CSV, XLSX or ODS, told apart by its bytes
  bool dryRun = false;
  rules::Letters letters = rules::kDefaultLetters;
  bool update = false;               // change the records whose key is in the file
  bool ignoreExtra = false;          // columns of no field are passed over, not refused
  std::optional<char> separator;     // CSV; none: found from the header line
  std::optional<Encoding> encoding;  // CSV; none: found from the bytes
  std::string sheet;                 // a workbook's sheet; empty: the first
};

// Exit codes: 0 done, 1 refused or failed (with messages on standard
// error), 2 the data directory is in use by a running program (import).
// An export into a pipe closed early ends as the pipe's writer does, by
// SIGPIPE, with no message.
int exportRegister(const ExportRequest& request);
int importRegister(const ImportRequest& request);

}  // namespace exchange
