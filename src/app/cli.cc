// Command-line parsing with CLI11: the program's own options, and the
// subcommands export and import, each with its --help. Options take their
// value as the next argument or after "=" (--data-dir=DIR).
#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <map>
#include <memory>

#include "platform/headless.h"
#include "store/i18n.h"

namespace app {

namespace {

using i18n::tr;

const std::vector<std::string> kRegisterNames = {"alumnos", "mentores", "tutores", "asesores"};

// The synopsis lines that open each command's help, in place of CLI11's.
const std::map<std::string, std::string>& synopses() {
  // (Built on each call: the language is chosen at start-up.)
  static std::map<std::string, std::string> s;
  s = {
      {"orvi",
       tr("usage: orvi [--data-dir DIR | --user-data]\n"
          "       orvi --headless --keys FILE [--shots DIR] [--today YYYY-MM-DD] [--data-dir DIR]\n"
          "       orvi --set-password [--data-dir DIR | --user-data]\n"
          "       orvi export REGISTER [--format csv|xlsx] [--output FILE]\n"
          "            [--data-dir DIR | --user-data]\n"
          "       orvi import REGISTER FILE [--data-dir DIR | --user-data] [--dry-run]\n"
          "       orvi COMMAND --help | --help | --version\n")},
      {"export", tr("usage: orvi export REGISTER [--format csv|xlsx] [--output FILE]\n"
                    "            [--data-dir DIR | --user-data]\n")},
      {"import",
       tr("usage: orvi import REGISTER FILE [--data-dir DIR | --user-data] [--dry-run]\n")},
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
CLI::Validator nonEmpty() {
  return CLI::Validator(
      [](std::string& v) { return v.empty() ? std::string(tr("needs a value")) : std::string(); },
      "");
}

// CLI11's own words in the help, in the user's language.
std::shared_ptr<Formatter> makeFormatter() {
  auto f = std::make_shared<Formatter>();
  f->label("REQUIRED", tr("REQUIRED"));
  f->label("TEXT", tr("TEXT"));
  f->label("Positionals", tr("Positionals"));
  return f;
}

struct Parser {
  CLI::App app{tr("ORVI: the registers of the student advising programme."), "orvi"};
  CLI::App* exportCmd = nullptr;
  CLI::App* importCmd = nullptr;
  std::string todayText;
  std::vector<CLI::Option*> dataDirs;  // --data-dir of the program and of each subcommand

  explicit Parser(CommandLine& cl) {
    app.formatter(makeFormatter());
    // Options are --name on every system: a Windows path such as /tmp/x.csv
    // or a file named /S stays an argument (subcommands inherit this).
    app.allow_windows_style_options(false);
    // An option given twice takes its last value, as it always has (a
    // wrapper script's default, then the user's own).
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.option_defaults()->group(tr("Options"));
    app.set_help_flag("-h,--help", tr("show this help and leave"))->disable_flag_override();
    app.add_flag("--version", cl.version, tr("show the program's version and leave"))
        ->disable_flag_override();
    dataDirOption(app, cl);
    app.add_flag("--headless", cl.headless,
                 tr("run without a window, typing the keys of a key script"))
        ->disable_flag_override();
    app.add_option("--keys", cl.keysFile, tr("the key script of a headless run"))
        ->type_name(tr("FILE"))
        ->check(nonEmpty());
    app.add_option("--shots", cl.shotsDir, tr("where {shot NAME} writes its screenshots"))
        ->type_name(tr("DIR"))
        ->check(nonEmpty());
    app.add_option("--today", todayText, tr("the date a headless run shows"))
        ->type_name(tr("YYYY-MM-DD"))
        ->check(nonEmpty());
    app.add_flag("--set-password", cl.setPassword,
                 tr("set the administrator's password (1 to 6 letters, digits, blanks or /)"))
        ->disable_flag_override();

    exportCmd = registerCommand(
        app, cl, "export",
        tr("write a register to standard output or a file, in the listing's order: CSV (UTF-8, "
           "choice fields also as their labels) or an XLSX spreadsheet"));
    exportCmd->add_option("--format", cl.format, tr("csv (the default) or xlsx"))
        ->type_name(tr("FORMAT"))
        ->check(CLI::IsMember({"csv", "xlsx"}));
    exportCmd
        ->add_option("--output", cl.outputFile, tr("the file to write (default: standard output)"))
        ->type_name(tr("FILE"))
        ->check(nonEmpty());
    dataDirOption(*exportCmd, cl);

    importCmd = registerCommand(
        app, cl, "import",
        tr("add the rows of a CSV file (the export's columns, in any order) to a register, as the "
           "ALTAS screen would: every value checked, all rows or none"));
    importCmd->add_option("FILE", cl.inputFile, tr("the CSV file"))
        ->type_name(tr("TEXT"))
        ->required()
        ->check(nonEmpty());
    dataDirOption(*importCmd, cl);
    importCmd->add_flag("--dry-run", cl.dryRun, tr("check the file and report, store nothing"))
        ->disable_flag_override();
  }

  void dataDirOption(CLI::App& a, CommandLine& cl) {
    dataDirs.push_back(a.add_option("--data-dir", cl.dataDir,
                                    tr("where the data files and orvi.conf live (default: .)"))
                           ->type_name(tr("DIR"))
                           ->check(nonEmpty()));
    a.add_flag("--user-data", cl.userData,
               tr("keep them in $XDG_DATA_HOME/orvi (~/.local/share/orvi), made on first start; "
                  "--data-dir overrides it"))
        ->disable_flag_override();
  }

  // A subcommand that works on one register: its help laid out like the
  // program's, and the register it names first.
  static CLI::App* registerCommand(CLI::App& app, CommandLine& cl, const char* name,
                                   const char* description) {
    CLI::App* a = app.add_subcommand(name, description);
    a->group(tr("Subcommands"));
    a->formatter(app.get_formatter());
    a->option_defaults()->group(tr("Options"));
    a->set_help_flag("-h,--help", tr("show this help and leave"))->disable_flag_override();
    a->add_option("REGISTER", cl.registerName, tr("alumnos, mentores, tutores or asesores"))
        ->type_name(tr("TEXT"))
        ->required()
        ->check(CLI::IsMember(kRegisterNames));
    return a;
  }
};

}  // namespace

std::string usageText() {
  return synopses().at("orvi") + tr("(orvi --help and orvi COMMAND --help tell the options)\n");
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
  const bool haveToday = !p.todayText.empty();
  if (haveToday) {
    cl.today = platform::parseIsoDate(p.todayText);
    if (!cl.today) {
      error = i18n::format(tr("--today wants a date as YYYY-MM-DD, not \"%s\""), p.todayText);
      return false;
    }
  }
  if (cl.command != CommandLine::Command::kRun &&
      (cl.headless || cl.setPassword || !cl.keysFile.empty() || !cl.shotsDir.empty() ||
       haveToday)) {
    error =
        tr("--headless, --keys, --shots, --today and --set-password do not go with export or "
           "import");
    return false;
  }
  if (cl.headless && cl.keysFile.empty()) {
    error = tr("--headless needs --keys FILE");
    return false;
  }
  if (!cl.headless && (!cl.keysFile.empty() || !cl.shotsDir.empty() || haveToday)) {
    error = tr("--keys, --shots and --today belong to --headless");
    return false;
  }
  if (cl.setPassword && cl.headless) {
    error = tr("--set-password and --headless do not go together");
    return false;
  }
  for (const CLI::Option* o : p.dataDirs) {
    if (o->count() > 0) cl.userData = false;
  }
  out = std::move(cl);
  return true;
}

}  // namespace app
