// Command-line parsing with CLI11: the program's own options, and the
// subcommands export and import, each with its --help. Options take their
// value as the next argument or after "=" (--data-dir=DIR).
#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <map>
#include <memory>
#include <sstream>

#include "platform/headless.h"
#include "store/i18n.h"

namespace app {

namespace {

using i18n::tr;

// The one list of accepted register names: export, import, restore and history --register all
// check against it, so a name added here is taken by all four.
const std::vector<std::string> kRegisterNames = {"alumnos", "mentores", "tutores", "asesores"};

// The synopsis lines that open each command's help, in place of CLI11's.
const std::map<std::string, std::string>& synopses() {
  // (Built on each call: the language is chosen at start-up.)
  static std::map<std::string, std::string> s;
  // The map is static but filled again on each call, so an iterator or a reference to an entry
  // must not be kept across calls. The keys have to equal the CLI11 names of the program and its
  // subcommands, because the formatter looks them up by name.
  s = {
      {"orvi",
       tr("usage: orvi [--data-dir DIR | --user-data]\n"
          "       orvi --headless --keys FILE [--shots DIR] [--today YYYY-MM-DD] [--data-dir DIR]\n"
          "       orvi --set-password [--data-dir DIR | --user-data]\n"
          "       orvi export REGISTER [--format csv|xlsx|ods] [--output FILE] [--bom]\n"
          "            [--separator SEP] [--encoding ENCODING] [--headers names|labels]\n"
          "            [--data-dir DIR | --user-data]\n"
          "       orvi import REGISTER FILE [--data-dir DIR | --user-data] [--update] [--dry-run]\n"
          "            [--ignore-extra] [--separator SEP] [--encoding ENC] [--sheet NAME]\n"
          "       orvi COMMAND --help | --help | --version\n") +
           std::string(
               tr("       orvi backups [--data-dir DIR | --user-data]\n"
                  "       orvi restore DAY [REGISTER...] [--data-dir DIR | --user-data]\n"
                  "       orvi history [KEY] [--since DATE] [--register R] [--format text|csv]\n"
                  "            [--data-dir DIR | --user-data]\n"
                  "       orvi history --verify [--data-dir DIR | --user-data]\n"))},
      {"export", tr("usage: orvi export REGISTER [--format csv|xlsx|ods] [--output FILE] [--bom]\n"
                    "            [--separator SEP] [--encoding ENCODING] [--headers names|labels]\n"
                    "            [--data-dir DIR | --user-data]\n")},
      {"import",
       tr("usage: orvi import REGISTER FILE [--data-dir DIR | --user-data] [--update] [--dry-run]\n"
          "            [--ignore-extra] [--separator ,|;|tab] [--encoding utf-8|windows-1252]\n"
          "            [--sheet NAME]\n")},
      {"backups", tr("usage: orvi backups [--data-dir DIR | --user-data]\n")},
      {"restore", tr("usage: orvi restore DAY [REGISTER...] [--data-dir DIR | --user-data]\n")},
      {"history", tr("usage: orvi history [KEY] [--since DATE] [--register R] [--format text|csv]\n"
                     "            [--data-dir DIR | --user-data]\n"
                     "       orvi history --verify [--data-dir DIR | --user-data]\n")},
  };
  return s;
}

// Replaces only the usage part of the help; the option lists below it are still laid out by CLI11.
class Formatter : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App* app, std::string) const override {
    // One call: each call builds the map anew, which would leave `it` behind.
    const std::map<std::string, std::string>& all = synopses();
    auto it = all.find(app->get_name());
    // A command without an entry in synopses() gets help with no usage lines rather than an error.
    return it == all.end() ? std::string() : it->second;
  }
};

// A value that must not be empty ("--data-dir=" is refused).
CLI::Validator nonEmpty() {
  // CLI11 takes an empty result as "valid" and any other text as the reason for refusing. The
  // empty description keeps the check from adding anything to the option's line in the help.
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

// Binds each option to a member of the CommandLine it is given, by reference. That object must
// therefore outlive the parser and stay in place until parsing is done.
struct Parser {
  // The name "orvi" is also the key of the program's own synopsis.
  CLI::App app{tr("ORVI: the registers of the student advising programme."), "orvi"};
  CLI::App* exportCmd = nullptr;
  CLI::App* importCmd = nullptr;
  CLI::App* backupsCmd = nullptr;
  CLI::App* restoreCmd = nullptr;
  CLI::App* historyCmd = nullptr;
  // Held as text while CLI11 parses; parseCommandLine turns it into a date afterwards, so that a
  // bad one gets its own message.
  std::string todayText;
  std::vector<CLI::Option*> dataDirs;  // --data-dir of the program and of each subcommand

  explicit Parser(CommandLine& cl) {
    // Set before any subcommand is made, since the helpers that make them pass on
    // app.get_formatter().
    app.formatter(makeFormatter());
    // Options are --name on every system: a Windows path such as /tmp/x.csv
    // or a file named /S stays an argument (subcommands inherit this).
    app.allow_windows_style_options(false);
    // An option given twice takes its last value, as it always has (a
    // wrapper script's default, then the user's own).
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Option defaults reach only the options added after them, so they are set before the first
    // one.
    app.option_defaults()->group(tr("Options"));
    // Without disable_flag_override CLI11 would accept a value on a flag, such as --help=false.
    // The refusal is put into the user's language by translatedError, as for the other flags.
    app.set_help_flag("-h,--help", tr("show this help and leave"))->disable_flag_override();
    app.add_flag("--version", cl.version, tr("show the program's version and leave"))
        ->disable_flag_override();
    dataDirOption(app, cl);
    app.add_flag("--headless", cl.headless,
                 tr("run without a window, typing the keys of a key script"))
        ->disable_flag_override();
    // What --keys, --shots and --today need or exclude is not declared here; parseCommandLine
    // checks the combinations after the parse, with its own messages.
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
        tr("write a register to standard output or a file, in the listing's order: CSV (choice "
           "fields also as their labels), or an XLSX or ODS spreadsheet; it reads the data as a "
           "program running on them has them"));
    exportCmd
        ->add_option("--format", cl.format,
                     tr("csv (the default), xlsx or ods (spreadsheets with the keys and codes as "
                        "text and a real date beside each stored date)"))
        ->type_name(tr("FORMAT"))
        ->check(CLI::IsMember({"csv", "xlsx", "ods"}));
    exportCmd
        ->add_option("--output", cl.outputFile, tr("the file to write (default: standard output)"))
        ->type_name(tr("FILE"))
        ->check(nonEmpty());
    exportCmd->add_flag("--bom", cl.bom, tr("begin the CSV with UTF-8's byte-order mark"))
        ->disable_flag_override();
    // The value is kept as typed, so a tab arrives as the word "tab". The member stays empty when
    // the option is absent, and parseCommandLine relies on that to refuse it for xlsx and ods.
    exportCmd
        ->add_option("--separator", cl.separator,
                     tr("the CSV's field separator: \",\" (the default), \";\" or tab"))
        ->type_name(tr("SEP"))
        ->check(CLI::IsMember({",", ";", "tab"}));
    // transform, unlike check, stores the list's own spelling: "Windows-1252" becomes
    // "windows-1252". The later comparison with --bom is exact and depends on it.
    exportCmd
        ->add_option("--encoding", cl.encoding,
                     tr("the CSV's encoding: utf-8 (the default) or windows-1252 (a letter it "
                        "cannot hold is an error)"))
        ->type_name(tr("ENCODING"))
        ->transform(CLI::IsMember({"utf-8", "windows-1252"}, CLI::ignore_case));
    exportCmd
        ->add_option("--headers", cl.headers,
                     tr("the header row: names (the fields' names, the default) or labels (the "
                        "screens' labels)"))
        ->type_name(tr("HEADERS"))
        ->check(CLI::IsMember({"names", "labels"}));
    dataDirOption(*exportCmd, cl);

    importCmd = registerCommand(
        app, cl, "import",
        tr("add the rows of a CSV file or of an XLSX or ODS workbook's sheet to a register, as "
           "the ALTAS screen would: every value checked, all rows or none. Columns in any order, "
           "named by field or by the screen's label; a column the file lacks is left empty"));
    // Positionals are filled in the order they are added. registerCommand has already added
    // REGISTER, so in "import alumnos x.csv" the second word lands here.
    importCmd->add_option("FILE", cl.inputFile, tr("the CSV, XLSX or ODS file"))
        ->type_name(tr("FILE"))
        ->required()
        ->check(nonEmpty());
    dataDirOption(*importCmd, cl);
    importOptions(*importCmd, cl);
    backupsCommand(cl);
    restoreCommand(cl);
    historyCommand(cl);
  }

  // The separator and encoding go to members of their own, apart from export's, because here an
  // absent option means finding the answer from the file and not a fixed default.
  static void importOptions(CLI::App& a, CommandLine& cl) {
    a.add_flag("--dry-run", cl.dryRun,
               tr("check the file and report what would be added and changed, store nothing"))
        ->disable_flag_override();
    a.add_flag("--update", cl.update,
               tr("change the records whose key is in the file (only the file's columns) and add "
                  "the others"))
        ->disable_flag_override();
    a.add_flag("--ignore-extra", cl.ignoreExtra,
               tr("pass over columns that belong to no field instead of refusing the file"))
        ->disable_flag_override();
    a.add_option(
         "--separator", cl.importSeparator,
         tr("the CSV file's separator: \",\", \";\" or tab (default: found from the header)"))
        ->type_name(tr("SEP"))
        ->check(CLI::Validator(
            [](std::string& v) {
              // A real tab character is accepted beside the word "tab" and neither is rewritten,
              // so whoever reads importSeparator has to handle both forms.
              return v == "," || v == ";" || v == "tab" || v == "\t"
                         ? std::string()
                         : i18n::format(tr("%s is not , ; or tab"), v);
            },
            "{, ; tab}"));
    // check only tests the value and leaves it as typed: "UTF8" is accepted and stored as "UTF8".
    // Readers of importEncoding must allow for either case and for all four spellings.
    a.add_option("--encoding", cl.importEncoding,
                 tr("the CSV file's encoding: utf-8 or windows-1252 (default: UTF-8 when the bytes "
                    "are UTF-8, else Windows-1252)"))
        ->type_name(tr("ENC"))
        ->check(CLI::IsMember({"utf-8", "utf8", "windows-1252", "cp1252"}, CLI::ignore_case));
    a.add_option("--sheet", cl.sheet, tr("the workbook's sheet to read (default: the first)"))
        ->type_name(tr("NAME"))
        ->check(nonEmpty());
  }

  // A subcommand of its own options: its help laid out like the program's.
  CLI::App* plainCommand(const char* name, const char* description) {
    // The name must also have an entry in synopses(), or the command's help opens without its
    // usage lines.
    CLI::App* a = app.add_subcommand(name, description);
    a->group(tr("Subcommands"));
    a->formatter(app.get_formatter());
    a->option_defaults()->group(tr("Options"));
    a->set_help_flag("-h,--help", tr("show this help and leave"))->disable_flag_override();
    return a;
  }

  void backupsCommand(CommandLine& cl) {
    backupsCmd = plainCommand(
        "backups",
        tr("list the backup folders, newest first, with the records each register's file holds"));
    dataDirOption(*backupsCmd, cl);
  }

  void restoreCommand(CommandLine& cl) {
    restoreCmd = plainCommand(
        "restore",
        tr("bring back the files of a backup folder (all four registers unless named), after "
           "checking them all; the live files are kept first in "
           "backups/DAY-before-restore-HHMMSS"));
    restoreCmd
        ->add_option("DAY", cl.restoreDay, tr("a folder of backups/ (orvi backups lists them)"))
        ->type_name(tr("TEXT"))
        ->required()
        ->check(nonEmpty());
    // Added after DAY so that the first word is the day and the following ones are registers. It
    // is not required, because naming none stands for all four.
    restoreCmd
        ->add_option("REGISTER", cl.restoreRegisters, tr("alumnos, mentores, tutores or asesores"))
        ->type_name(tr("TEXT"))
        ->check(CLI::IsMember(kRegisterNames));
    dataDirOption(*restoreCmd, cl);
  }

  void historyCommand(CommandLine& cl) {
    historyCmd = plainCommand(
        "history",
        tr("print the history of changes (of one key, from a day, of one register), or check "
           "that no line of it was changed, removed or moved"));
    // KEY has no nonEmpty check: the --verify test in parseCommandLine treats an empty key as none
    // given.
    historyCmd->add_option("KEY", cl.historyKey, tr("the key of the record (matricula or R.F.C.)"))
        ->type_name(tr("TEXT"));
    historyCmd->add_option("--since", cl.historySince, tr("the first day shown"))
        ->type_name(tr("YYYY-MM-DD"))
        ->check(nonEmpty());
    historyCmd->add_option("--register", cl.historyRegister, tr("only this register"))
        ->type_name("R")
        ->check(CLI::IsMember(kRegisterNames));
    // Shares cl.format with export but allows other values. As its default differs too,
    // parseCommandLine corrects the member when history was given no --format.
    historyCmd->add_option("--format", cl.format, tr("text (the default) or csv"))
        ->type_name(tr("FORMAT"))
        ->check(CLI::IsMember({"text", "csv"}));
    historyCmd
        ->add_flag("--verify", cl.historyVerify,
                   tr("check the hash chain: the first line that does not fit, or intact"))
        ->disable_flag_override();
    dataDirOption(*historyCmd, cl);
  }

  void dataDirOption(CLI::App& a, CommandLine& cl) {
    // Called for the program and for every subcommand, so --data-dir may stand before or after the
    // command name. All of them write the same cl.dataDir; the option pointers are collected
    // because only their counts tell whether one was used.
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
    // Must be added before any other positional of the command, since that order decides which
    // word is the register.
    a->add_option("REGISTER", cl.registerName, tr("alumnos, mentores, tutores or asesores"))
        ->type_name(tr("TEXT"))
        ->required()
        ->check(CLI::IsMember(kRegisterNames));
    return a;
  }
};

// CLI11's reasons in the user's language. They come as English text of a few
// fixed forms; the names and values in them are the user's own.
std::string translatedError(const CLI::ParseError& e) {
  // The cases below recognise CLI11's messages by their wording, so they depend on its English
  // text. A message that matches no case is returned unchanged at the end.
  const std::string what = e.what();
  auto endsWith = [&](std::string_view tail) {
    return what.size() >= tail.size() &&
           what.compare(what.size() - tail.size(), tail.size(), tail) == 0;
  };
  if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
    const std::size_t colon = what.find(": ");
    // (CLI11 was given the arguments last first.)
    std::string args;
    std::istringstream words(colon == std::string::npos ? what : what.substr(colon + 2));
    // Each word is put in front of those before it, which turns "b a" back into the typed order "a
    // b".
    for (std::string w; words >> w;) args = args.empty() ? w : w + " " + args;
    // Counts the blanks plus one to choose singular or plural: "a b" has one blank, so n is 2.
    const auto n = static_cast<unsigned long>(std::count(args.begin(), args.end(), ' ') + 1);
    return i18n::format(i18n::trn("argument not expected: %s", "arguments not expected: %s", n),
                        args);
  }
  // The tail " is required" is 12 characters long, so "FILE is required" leaves "FILE".
  if (endsWith(" is required")) {
    return i18n::format(tr("%s is required"), what.substr(0, what.size() - 12));
  }
  if (endsWith(" was given a disallowed flag override")) {
    // The name is the text up to the first blank, and the format puts the dashes in front:
    // "version was given..." becomes "--version takes no value".
    return i18n::format(tr("--%s takes no value"), what.substr(0, what.find(' ')));
  }
  const std::size_t colon = what.find(": ");
  if (colon != std::string::npos) {
    const std::string name = what.substr(0, colon), detail = what.substr(colon + 2);
    // Searched from the end, so a typed value that itself contains these words is still split at
    // the list. Skipping 8 of the 9 characters keeps the opening brace: "pdf not in
    // {csv,xlsx,ods}" gives "pdf" and "{csv,xlsx,ods}".
    const std::size_t notIn = detail.rfind(" not in {");
    if (notIn != std::string::npos && detail.back() == '}') {
      return i18n::format(tr("%s: \"%s\" is not one of %s"), name, detail.substr(0, notIn),
                          detail.substr(notIn + 8));
    }
    // Matches texts of the form "--keys: 1 required FILE missing", where an option came last with
    // no value after it.
    if (detail.find(" required ") != std::string::npos && endsWith(" missing")) {
      return i18n::format(tr("%s needs a value"), name);
    }
  }
  // Messages from our own validators end up here as well; they were translated when they were
  // made, as in "--keys: needs a value".
  return what;
}

}  // namespace

std::string usageText() {
  return synopses().at("orvi") + tr("(orvi --help and orvi COMMAND --help tell the options)\n");
}

// Parses into a local CommandLine and then checks the combinations CLI11 was not told about. out
// is written only when the result is true, and error only when it is false.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
  CommandLine cl;
  Parser p(cl);
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    p.app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // This handler has to come before the one for ParseError, from which CallForHelp derives.
    // Asking for help skips all the checks below, and cl.command keeps its initial value.
    cl.help = true;
    const CLI::App* asked = &p.app;
    for (const CLI::App* c : {p.exportCmd, p.importCmd, p.backupsCmd, p.restoreCmd, p.historyCmd}) {
      // A command that was reached takes the help over from the program: "orvi export --help"
      // shows export's, "orvi --help" the general one.
      if (c->parsed()) asked = c;
    }
    cl.helpText = asked->help();
    out = std::move(cl);
    return true;
  } catch (const CLI::ParseError& e) {
    error = translatedError(e);
    return false;
  }
  // Set before the checks below, which read cl.command; with no subcommand it keeps its initial
  // value.
  if (p.exportCmd->parsed()) cl.command = CommandLine::Command::kExport;
  if (p.importCmd->parsed()) cl.command = CommandLine::Command::kImport;
  if (p.backupsCmd->parsed()) cl.command = CommandLine::Command::kBackups;
  if (p.restoreCmd->parsed()) cl.command = CommandLine::Command::kRestore;
  if (p.historyCmd->parsed()) {
    cl.command = CommandLine::Command::kHistory;
    // "csv" is here either export's default or the user's choice, and only the option's count
    // tells which. "history" alone becomes text, while "history --format csv" stays csv.
    if (cl.format == "csv" && p.historyCmd->get_option("--format")->count() == 0)
      cl.format = "text";
    // Only the form of the date is checked; cl.historySince remains text.
    if (!cl.historySince.empty() && !platform::parseIsoDate(cl.historySince)) {
      error = i18n::format(tr("--since wants a date as YYYY-MM-DD, not \"%s\""), cl.historySince);
      return false;
    }
    // The hash chain is checked over the whole history, so a filter would have no meaning with it
    // and is refused rather than ignored.
    if (cl.historyVerify &&
        (!cl.historyKey.empty() || !cl.historySince.empty() || !cl.historyRegister.empty())) {
      error = tr("--verify checks the whole history and takes no KEY, --since or --register");
      return false;
    }
  }
  // Empty text can only mean that the option is absent, since nonEmpty refuses "--today=".
  const bool haveToday = !p.todayText.empty();
  if (haveToday) {
    cl.today = platform::parseIsoDate(p.todayText);
    if (!cl.today) {
      error = i18n::format(tr("--today wants a date as YYYY-MM-DD, not \"%s\""), p.todayText);
      return false;
    }
  }
  // These options belong to the program, so CLI11 accepts them before a command name, as in "orvi
  // --headless export alumnos". They are refused here because they concern only a run of the
  // program itself.
  if (cl.command != CommandLine::Command::kRun &&
      (cl.headless || cl.setPassword || !cl.keysFile.empty() || !cl.shotsDir.empty() ||
       haveToday)) {
    error = tr("--headless, --keys, --shots, --today and --set-password do not go with a command");
    return false;
  }
  // Refused even when the value given equals the default: "--format xlsx --separator ," is an
  // error, because any non-empty separator counts as given.
  if (cl.command == CommandLine::Command::kExport && cl.format != "csv" &&
      (cl.bom || !cl.separator.empty() || !cl.encoding.empty())) {
    error = tr("--bom, --separator and --encoding belong to --format csv");
    return false;
  }
  if (cl.bom && cl.encoding == "windows-1252") {
    error = tr("--bom goes with UTF-8 only, not with --encoding windows-1252");
    return false;
  }
  // This test and the next cover the two directions: --headless requires a key script, and the
  // options that serve a headless run require --headless.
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
  // --data-dir wins wherever the two were written: in "orvi --user-data export alumnos --data-dir
  // X" the count is on export's option, and userData is cleared all the same.
  for (const CLI::Option* o : p.dataDirs) {
    if (o->count() > 0) cl.userData = false;
  }
  // Left until last, since the parser's options still refer to cl's members and the checks above
  // read them.
  out = std::move(cl);
  return true;
}

}  // namespace app
