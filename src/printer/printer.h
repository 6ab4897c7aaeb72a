// The printer stream: opened at start-up and kept for the whole run. Lines
// are CP437 text from the records; the stream writes them as UTF-8 with
// CR LF line ends, to a file (appended) or to a command run once for each
// printout. A failed write ends the program with the run-time error report.
#pragma once

#include <string>
#include <string_view>

namespace printer {

class Printer {
 public:
  virtual ~Printer() = default;
  virtual void beginPrintout() = 0;
  // One line; the line end is added here.
  virtual void printLine(std::string_view cp437) = 0;
  // Hands the printout over (flushes the file, or closes the command's input
  // and waits for it).
  virtual void endPrintout() = 0;
};

// The program's printer stream, opened at start-up.
Printer& stream();

// Opens the printer stream for the `printer` setting: empty for LPT1.txt in
// dataDir, a file path (relative to dataDir) opened for appending, or
// "|COMMAND" run once per printout. A failure ends the program.
void openStream(const std::string& dataDir, const std::string& setting);
// Makes p the program's printer stream (tests); nullptr goes back to the
// opened one.
void setStream(Printer* p);

}  // namespace printer
