// orvi-exchange: the program that `orvi export` and `orvi import` hand over
// to (exec), with orvi's own arguments, so that the window program does not
// load the spreadsheet and CSV libraries. It lives in libexec/orvi, not on the
// path.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "app/settings.h"
#include "app/startup.h"
#include "exchange/exchange.h"
#include "exchange/report_xlsx.h"
#include "exchange/text_decode.h"
#include "overview/find.h"
#include "overview/read_registers.h"
#include "overview/report.h"
#include "store/i18n.h"

namespace {

using app::kUsageExit;

// Joins the words with single spaces, so the arguments "a" "b" search for the text "a b", the same
// as one quoted argument "a b". req.reg is set only when a register was named. The result of
// findPeople becomes the exit status.
int runFind(const app::CommandLine& cl) {
  overview::FindRequest req;
  req.dataDir = cl.dataDir;
  for (const std::string& w : cl.findWords) req.text += (req.text.empty() ? "" : " ") + w;
  if (!cl.findRegister.empty()) req.reg = exchange::registerNamed(cl.findRegister);
  req.csv = cl.findFormat == "csv";
  return overview::findPeople(req);
}

// Writes the workbook into fd by way of a file of its own (libxlsxwriter
// writes to a path only).
int copyWorkbook(int fd, const printer::ReportDocument& doc, std::string& error) {
  // An unset or empty TMPDIR falls back to /tmp.
  const char* tmp = std::getenv("TMPDIR");
  std::string path =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/orvi-report-XXXXXX";
  // mkstemp overwrites the six X's in place, so from here on path names the file it created. The
  // descriptor is closed at once because the workbook writer opens the file by its path. On
  // failure there is nothing to unlink, hence the early return.
  int t = ::mkstemp(path.data());
  if (t < 0) return errno;
  ::close(t);
  // The writer's failure is reduced to EIO for the return value; its own words stay in `error`,
  // which runReport prints in preference to the errno text.
  int err = exchange::writeReportXlsx(path, doc, error) == 0 ? 0 : EIO;
  if (err == 0) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    // A failed open sets err, and the loop below tests err before it reads, so a null `in` never
    // reaches fread.
    if (in == nullptr) err = errno;
    char buf[1 << 16];
    for (std::size_t n; err == 0 && (n = std::fread(buf, 1, sizeof buf, in)) > 0;) {
      // A write that takes fewer bytes than it was given ends the copy as a failure; the rest of
      // the block is not tried again.
      if (::write(fd, buf, n) != static_cast<ssize_t>(n)) err = errno != 0 ? errno : EIO;
    }
    if (in != nullptr) std::fclose(in);
  }
  ::unlink(path.c_str());
  // Zero or an errno value, the same convention as writeReportPdf, so that runReport can use
  // either writer. fd stays open: closing it is the caller's part.
  return err;
}

// Reads the registers and computes the figures before it opens any output, so registers that
// cannot be read leave an existing output file untouched.
int runReport(const app::CommandLine& cl) {
  overview::ReadRegisters regs;
  if (int refused = overview::readRegisters(cl.dataDir, regs)) return refused;
  const printer::ReportDocument doc =
      overview::reportOf(overview::computeFigures(regs.lists()), printer::systemTime());
  const bool xlsx = cl.reportFormat == "xlsx";
  std::string error;
  // One writer for both formats, handed to writeNewFile or called directly on the opened file. It
  // captures by reference, so a workbook failure leaves its text in `error` for the message below.
  auto write = [&](int fd) {
    return xlsx ? copyWorkbook(fd, doc, error) : printer::writeReportPdf(fd, doc);
  };
  std::string path;
  int err = 0;
  if (cl.outputFile.empty()) {
    // Without an output file the report goes to the PDF folder inside the data directory,
    // workbooks included, under a name built from the report's own time; path receives the name
    // for the messages.
    err = printer::writeNewFile(cl.dataDir + "/" + printer::kPdfDirName,
                                overview::reportBaseName(doc.time), xlsx ? ".xlsx" : ".pdf", write,
                                path);
  } else {
    path = cl.outputFile;
    // O_TRUNC empties an existing file here, before the first byte of the report is written.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    err = fd < 0 ? errno : write(fd);
    // Some write errors show up only at close, so its result counts too, but it does not replace
    // an earlier error.
    if (fd >= 0 && ::close(fd) != 0 && err == 0) err = errno;
    // A half-written report is removed. When the open itself failed, fd is negative and whatever
    // stands at that path is left alone.
    if (err != 0 && fd >= 0) ::unlink(path.c_str());
  }
  if (err != 0) {
    std::fprintf(stderr, i18n::tr("orvi: cannot write the report %s: %s\n"), path.c_str(),
                 error.empty() ? std::strerror(err) : error.c_str());
    return 1;
  }
  std::fprintf(stderr, i18n::tr("orvi: report written to %s\n"), path.c_str());
  return 0;
}

// Find and report leave first because they need no registerName; export and import share the
// lookup that follows.
int runExchange(const app::CommandLine& cl) {
  if (cl.command == app::CommandLine::Command::kFind) return runFind(cl);
  if (cl.command == app::CommandLine::Command::kReport) return runReport(cl);
  std::optional<exchange::Register> reg = exchange::registerNamed(cl.registerName);
  if (!reg) return kUsageExit;  // the command line admits only the four names
  if (cl.command == app::CommandLine::Command::kExport) {
    exchange::ExportRequest req;
    req.dataDir = cl.dataDir;
    req.reg = *reg;
    req.format = cl.format == "xlsx"  ? exchange::Format::kXlsx
                 : cl.format == "ods" ? exchange::Format::kOds
                                      : exchange::Format::kCsv;
    req.outputFile = cl.outputFile;
    req.bom = cl.bom;
    // An empty separator means a comma; what is neither ";" nor "," here is "tab" and becomes the
    // tab character.
    req.separator = cl.separator == ";"                           ? ';'
                    : cl.separator.empty() || cl.separator == "," ? ','
                                                                  : '\t';
    req.encoding = cl.encoding == "windows-1252" ? exchange::Encoding::kWindows1252
                                                 : exchange::Encoding::kUtf8;
    req.labelHeaders = cl.headers == "labels";
    return exchange::exportRegister(req);
  }
  app::Settings s;
  std::string error;
  // Only an import needs the settings, for the backups and the letters, so settings that cannot be
  // read do not stop an export.
  if (!app::readSettings(cl.dataDir, s, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return kUsageExit;
  }
  // An import replaces the data file as a save does: the day's backup first.
  app::startBackups(s);
  exchange::ImportRequest req;
  req.dataDir = cl.dataDir;
  req.reg = *reg;
  req.inputFile = cl.inputFile;
  req.dryRun = cl.dryRun;
  req.letters = s.letters;
  req.update = cl.update;
  req.ignoreExtra = cl.ignoreExtra;
  req.sheet = cl.sheet;
  // Left unset when the option is empty, so that the separator is found from the file. Both the
  // word "tab" and a real tab character give a tab; otherwise the first character counts, ";"
  // giving ';'.
  if (!cl.importSeparator.empty()) {
    req.separator =
        cl.importSeparator == "tab" || cl.importSeparator == "\t" ? '\t' : cl.importSeparator[0];
  }
  exchange::Encoding e;
  // `e` is read only after encodingNamed has returned true; without a known name req.encoding
  // keeps its default.
  if (!cl.importEncoding.empty() && exchange::encodingNamed(cl.importEncoding, e)) {
    req.encoding = e;
  }
  return exchange::importRegister(req);
}

}  // namespace

int main(int argc, char** argv) {
  // As in orvi: failed writes come back as errors.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  app::CommandLine cl;
  // Any value but kGoOn is a finished run's exit status: 0 after --help or --version, kUsageExit
  // after a bad argument.
  if (int done = app::startCommandLine(argc, argv, cl); done != app::kGoOn) return done;
  // Setting the password and the plain run belong to orvi itself, so a direct start of this
  // program without a subcommand ends here.
  if (cl.setPassword || cl.command == app::CommandLine::Command::kRun) {
    std::fprintf(stderr, "%s\n",
                 i18n::format(i18n::tr("%s runs orvi export, orvi import, orvi find and orvi "
                                       "report only"),
                              app::kExchangeProgram)
                     .c_str());
    return kUsageExit;
  }
  return runExchange(cl);
}
