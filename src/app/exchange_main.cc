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

namespace {

constexpr int kUsageExit = 2;

int runExchange(const app::CommandLine& cl) {
  std::optional<exchange::Register> reg = exchange::registerNamed(cl.registerName);
  if (!reg) return kUsageExit;  // the command line admits only the four names
  if (cl.command == app::CommandLine::Command::kExport) {
    return exchange::exportRegister(
        {cl.dataDir, *reg, cl.format == "xlsx" ? exchange::Format::kXlsx : exchange::Format::kCsv,
         cl.outputFile});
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
    std::fprintf(stderr, "%s runs orvi export and orvi import only\n", app::kExchangeProgram);
    return kUsageExit;
  }
  return runExchange(cl);
}
