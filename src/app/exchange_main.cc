// orvi-exchange: the program that `orvi export` and `orvi import` hand over
// to (exec), with orvi's own arguments, so that the window program does not
// load the spreadsheet and CSV libraries. It lives in libexec/orvi, not on the
// path.
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include "app/settings.h"
#include "app/startup.h"
#include "exchange/exchange.h"
#include "exchange/text_decode.h"
#include "store/i18n.h"

namespace {

constexpr int kUsageExit = 2;

int runExchange(const app::CommandLine& cl) {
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
  if (!cl.importSeparator.empty()) {
    req.separator =
        cl.importSeparator == "tab" || cl.importSeparator == "\t" ? '\t' : cl.importSeparator[0];
  }
  exchange::Encoding e;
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
  if (int done = app::startCommandLine(argc, argv, cl); done != app::kGoOn) return done;
  if (cl.setPassword || cl.command == app::CommandLine::Command::kRun) {
    std::fprintf(
        stderr, "%s\n",
        i18n::format(i18n::tr("%s runs orvi export and orvi import only"), app::kExchangeProgram)
            .c_str());
    return kUsageExit;
  }
  return runExchange(cl);
}
