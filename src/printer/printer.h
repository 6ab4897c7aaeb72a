// The printer stream: opened at start-up and kept for the whole run. Lines
// are CP437 text from the records; the stream writes them as UTF-8 with
// CR LF line ends, to a file (appended) or to a command run once for each
// printout, or lays each printout out as a PDF file of its own. A failed
// write ends the program with the run-time error report.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace printer {

class Printer {
 public:
  virtual ~Printer() = default;
  // Starts the printout of one register ("alumnos", "mentores", "tutores",
  // "asesores"); the PDF printer names its file and heading after it.
  virtual void beginPrintout(std::string_view registerName) = 0;
  // One line; the line end is added here.
  virtual void printLine(std::string_view cp437) = 0;
  // Hands the printout over (flushes the file, closes the command's input
  // and waits for it, or writes the PDF).
  virtual void endPrintout() = 0;
};

// Where `printer = pdf` puts its printouts, in the data directory; the
// programme report goes there too.
inline constexpr const char* kPdfDirName = "impresiones";

// Local date and time of a printout, for PDF names and headings.
struct PrintTime {
  int year = 2000, month = 1, day = 1;  // month 1..12
  int hour = 0, minute = 0, second = 0;
};
using Clock = std::function<PrintTime()>;
// The system's local time.
PrintTime systemTime();

// The program's printer stream, opened at start-up.
Printer& stream();

// Opens the printer stream for the `printer` setting: empty for
// platform::defaultPrinterFile() (LPT1.txt on Linux) in dataDir, a file path (relative to dataDir)
// opened for appending,
// "|COMMAND" run once per printout, or "pdf" for a PDF file per printout in
// dataDir/impresiones, stamped by `clock`. A failure ends the program.
void openStream(const std::string& dataDir, const std::string& setting, Clock clock = systemTime);
// Makes p the program's printer stream (tests); nullptr goes back to the
// opened one.
void setStream(Printer* p);

// Told the path of each printout written to a file of its own (PDF), after
// it is whole: the program shows it to the user.
using PrintoutWritten = std::function<void(const std::string& path)>;
void setPrintoutWritten(PrintoutWritten told);
void printoutWritten(const std::string& path);

}  // namespace printer
