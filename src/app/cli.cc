// Command-line parsing with CLI11: the program's own options, and the
// subcommands export and import, each with its --help. Options take their
// value as the next argument or after "=" (--data-dir=DIR).
#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <map>
#include <memory>

#include "platform/headless.h"

namespace app {

namespace {

const std::vector<std::string> kRegisterNames = {"alumnos", "mentores", "tutores", "asesores"};

// The synopsis lines that open each command's help, in place of CLI11's.
const std::map<std::string, std::string>& synopses() {
  static const std::map<std::string, std::string> s = {
      {"orvi",
       "usage: orvi [--data-dir DIR | --user-data]\n"
       "       orvi --headless --keys FILE [--shots DIR] [--today YYYY-MM-DD] [--data-dir DIR]\n"
       "       orvi --set-password [--data-dir DIR | --user-data]\n"
       "       orvi export REGISTER [--format csv|xlsx] [--output FILE] [--data-dir DIR]\n"
       "       orvi import REGISTER FILE [--data-dir DIR] [--dry-run]\n"
       "       orvi find TEXT... [--register REGISTER] [--format text|csv] [--data-dir DIR]\n"
       "       orvi report [--format pdf|xlsx] [--output FILE] [--data-dir DIR]\n"
       "       orvi COMMAND --help | --help | --version\n"},
      {"export",
       "usage: orvi export REGISTER [--format csv|xlsx] [--output FILE] [--data-dir DIR]\n"},
      {"import", "usage: orvi import REGISTER FILE [--data-dir DIR] [--dry-run]\n"},
      {"find",
       "usage: orvi find TEXT... [--register REGISTER] [--format text|csv] [--data-dir DIR]\n"},
      {"report", "usage: orvi report [--format pdf|xlsx] [--output FILE] [--data-dir DIR]\n"},
  };
  return s;
}

class Formatter : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App* app, std::string) const override {
    auto it = synopses().find(app->get_name());
    return it == synopses().end() ? std::string() : it->second;
  }
};

// A value that must not be empty ("--data-dir=" is refused).
const CLI::Validator kNonEmpty(
    [](std::string& v) { return v.empty() ? std::string("needs a value") : std::string(); }, "");

struct Parser {
  CLI::App app{"ORVI: the registers of the student advising programme.", "orvi"};
  CLI::App* exportCmd = nullptr;
  CLI::App* importCmd = nullptr;
  CLI::App* findCmd = nullptr;
  CLI::App* reportCmd = nullptr;
  std::string todayText;
  std::vector<CLI::Option*> dataDirs;  // --data-dir of the program and of each subcommand

  explicit Parser(CommandLine& cl) {
    app.formatter(std::make_shared<Formatter>());
    // An option given twice takes its last value, as it always has (a
    // wrapper script's default, then the user's own).
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.set_help_flag("-h,--help", "show this help and leave")->disable_flag_override();
    app.add_flag("--version", cl.version, "show the program's version and leave")
        ->disable_flag_override();
    dataDirOption(app, cl);
    app.add_flag("--headless", cl.headless, "run without a window, typing the keys of a key script")
        ->disable_flag_override();
    app.add_option("--keys", cl.keysFile, "the key script of a headless run")
        ->type_name("FILE")
        ->check(kNonEmpty);
    app.add_option("--shots", cl.shotsDir, "where {shot NAME} writes its screenshots")
        ->type_name("DIR")
        ->check(kNonEmpty);
    app.add_option("--today", todayText, "the date a headless run shows")
        ->type_name("YYYY-MM-DD")
        ->check(kNonEmpty);
    app.add_flag("--set-password", cl.setPassword,
                 "set the administrator's password (1 to 6 letters, digits, blanks or /)")
        ->disable_flag_override();

    exportCmd = registerCommand(
        app, cl, "export",
        "write a register to standard output or a file, in the listing's order (newest first): "
        "CSV (UTF-8, choice fields also as their labels) or an XLSX spreadsheet");
    exportCmd->add_option("--format", cl.format, "csv (the default) or xlsx")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"csv", "xlsx"}));
    exportCmd->add_option("--output", cl.outputFile, "the file to write (default: standard output)")
        ->type_name("FILE")
        ->check(kNonEmpty);
    dataDirOption(*exportCmd, cl);

    importCmd = registerCommand(
        app, cl, "import",
        "add the rows of a CSV file (the export's columns, in any order) to a register, as the "
        "ALTAS screen would: every value checked, all rows or none");
    importCmd->add_option("FILE", cl.inputFile, "the CSV file")->required()->check(kNonEmpty);
    dataDirOption(*importCmd, cl);
    importCmd->add_flag("--dry-run", cl.dryRun, "check the file and report, store nothing")
        ->disable_flag_override();
    findCommand(app, cl);
    reportCommand(app, cl);
  }

  // orvi report: the pages of ESTADISTICAS as a PDF or a workbook.
  void reportCommand(CLI::App& a, CommandLine& cl) {
    reportCmd = a.add_subcommand(
        "report",
        "write the programme report, the figures of the ESTADISTICAS screen (F5): a PDF with a "
        "title page and bar charts, or an XLSX workbook with one sheet per table");
    reportCmd->formatter(a.get_formatter());
    reportCmd->set_help_flag("-h,--help", "show this help and leave")->disable_flag_override();
    reportCmd->add_option("--format", cl.reportFormat, "pdf (the default) or xlsx")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"pdf", "xlsx"}));
    reportCmd
        ->add_option("--output", cl.outputFile,
                     "the file to write (default: a new file in impresiones/ in the data "
                     "directory, named on standard error)")
        ->type_name("FILE")
        ->check(kNonEmpty);
    dataDirOption(*reportCmd, cl);
  }

  // orvi find: the search of the BUSCAR screen.
  void findCommand(CLI::App& a, CommandLine& cl) {
    findCmd = a.add_subcommand(
        "find",
        "list the people of the four registers that TEXT finds, as the BUSCAR screen (F3) "
        "does: a part of a matricula or R.F.C., or the beginnings of words of a name, case and "
        "accents not counting; exit 1 when no one matches");
    findCmd->formatter(a.get_formatter());
    findCmd->set_help_flag("-h,--help", "show this help and leave")->disable_flag_override();
    findCmd->add_option("TEXT", cl.findWords, "the words to find, all of which must match")
        ->required()
        ->expected(1, 1000);
    findCmd
        ->add_option("--register", cl.findRegister, "only alumnos, mentores, tutores or asesores")
        ->type_name("REGISTER")
        ->check(CLI::IsMember(kRegisterNames));
    findCmd->add_option("--format", cl.findFormat, "text (the default) or csv")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"text", "csv"}));
    dataDirOption(*findCmd, cl);
  }

  void dataDirOption(CLI::App& a, CommandLine& cl) {
    dataDirs.push_back(a.add_option("--data-dir", cl.dataDir,
                                    "where the data files and orvi.conf live (default: .)")
                           ->type_name("DIR")
                           ->check(kNonEmpty));
    a.add_flag("--user-data", cl.userData,
               "keep them in $XDG_DATA_HOME/orvi (~/.local/share/orvi), made on first start; "
               "--data-dir overrides it")
        ->disable_flag_override();
  }

  // A subcommand that works on one register: its help laid out like the
  // program's, and the register it names first.
  static CLI::App* registerCommand(CLI::App& app, CommandLine& cl, const char* name,
                                   const char* description) {
    CLI::App* a = app.add_subcommand(name, description);
    a->formatter(app.get_formatter());
    a->set_help_flag("-h,--help", "show this help and leave")->disable_flag_override();
    a->add_option("REGISTER", cl.registerName, "alumnos, mentores, tutores or asesores")
        ->required()
        ->check(CLI::IsMember(kRegisterNames));
    return a;
  }
};

}  // namespace

std::string usageText() {
  return synopses().at("orvi") + "(orvi --help and orvi COMMAND --help tell the options)\n";
}

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
  CommandLine cl;
  Parser p(cl);
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    p.app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    cl.help = true;
    const CLI::App* asked = p.exportCmd->parsed()   ? p.exportCmd
                            : p.importCmd->parsed() ? p.importCmd
                            : p.findCmd->parsed()   ? p.findCmd
                            : p.reportCmd->parsed() ? p.reportCmd
                                                    : &p.app;
    cl.helpText = asked->help();
    out = std::move(cl);
    return true;
  } catch (const CLI::ParseError& e) {
    error = e.what();
    return false;
  }
  if (p.exportCmd->parsed()) cl.command = CommandLine::Command::kExport;
  if (p.importCmd->parsed()) cl.command = CommandLine::Command::kImport;
  if (p.findCmd->parsed()) cl.command = CommandLine::Command::kFind;
  if (p.reportCmd->parsed()) cl.command = CommandLine::Command::kReport;
  const bool haveToday = !p.todayText.empty();
  if (haveToday) {
    cl.today = platform::parseIsoDate(p.todayText);
    if (!cl.today) {
      error = "--today wants a date as YYYY-MM-DD, not \"" + p.todayText + "\"";
      return false;
    }
  }
  if (cl.command != CommandLine::Command::kRun &&
      (cl.headless || cl.setPassword || !cl.keysFile.empty() || !cl.shotsDir.empty() ||
       haveToday)) {
    error =
        "--headless, --keys, --shots, --today and --set-password do not go with export, "
        "import, find or report";
    return false;
  }
  if (cl.headless && cl.keysFile.empty()) {
    error = "--headless needs --keys FILE";
    return false;
  }
  if (!cl.headless && (!cl.keysFile.empty() || !cl.shotsDir.empty() || haveToday)) {
    error = "--keys, --shots and --today belong to --headless";
    return false;
  }
  if (cl.setPassword && cl.headless) {
    error = "--set-password and --headless do not go together";
    return false;
  }
  for (const CLI::Option* o : p.dataDirs) {
    if (o->count() > 0) cl.userData = false;
  }
  out = std::move(cl);
  return true;
}

}  // namespace app
