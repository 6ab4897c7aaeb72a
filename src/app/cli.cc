// Command-line parsing: options take their value as the next argument or
// after "=" (--data-dir=DIR).
#include "app/cli.h"

#include <string_view>

#include "platform/headless.h"

namespace app {

namespace {

// Splits "--name=value" into name and value; plain "--name" has no value.
struct Arg {
  std::string name;
  std::optional<std::string> value;
};

Arg splitArg(const std::string& a) {
  std::size_t eq = a.find('=');
  if (a.rfind("--", 0) == 0 && eq != std::string::npos) return {a.substr(0, eq), a.substr(eq + 1)};
  return {a, std::nullopt};
}

}  // namespace

std::string usageText() {
  return "usage: orvi [--data-dir DIR | --user-data]\n"
         "       orvi --headless --keys FILE [--shots DIR] [--today YYYY-MM-DD] [--data-dir DIR]\n"
         "       orvi --set-password [--data-dir DIR | --user-data]\n"
         "       orvi --help | --version\n"
         "\n"
         "  --data-dir DIR   where the data files and orvi.conf live (default: .)\n"
         "  --user-data      keep them in $XDG_DATA_HOME/orvi (~/.local/share/orvi),\n"
         "                   made on first start; --data-dir overrides it\n"
         "  --headless       run without a window, typing the keys of a key script\n"
         "  --keys FILE      the key script of a headless run\n"
         "  --shots DIR      where {shot NAME} writes its screenshots\n"
         "  --today DATE     the date a headless run shows\n"
         "  --set-password   set the administrator's password (1 to 6 letters,\n"
         "                   digits, blanks or /)\n";
}

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
  CommandLine cl;
  bool haveToday = false;
  bool haveDataDir = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    Arg a = splitArg(args[i]);
    auto value = [&](std::string& into) {
      if (a.value) {
        into = *a.value;
      } else if (i + 1 < args.size()) {
        into = args[++i];
      } else {
        error = "option " + a.name + " needs a value";
        return false;
      }
      if (into.empty()) {
        error = "option " + a.name + " needs a value";
        return false;
      }
      return true;
    };
    bool takesValue =
        a.name == "--data-dir" || a.name == "--keys" || a.name == "--shots" || a.name == "--today";
    if (!takesValue && a.value) {
      error = "option " + a.name + " takes no value";
      return false;
    }
    if (a.name == "--data-dir") {
      if (!value(cl.dataDir)) return false;
      haveDataDir = true;
    } else if (a.name == "--user-data") {
      cl.userData = true;
    } else if (a.name == "--keys") {
      if (!value(cl.keysFile)) return false;
    } else if (a.name == "--shots") {
      if (!value(cl.shotsDir)) return false;
    } else if (a.name == "--today") {
      std::string text;
      if (!value(text)) return false;
      cl.today = platform::parseIsoDate(text);
      if (!cl.today) {
        error = "--today wants a date as YYYY-MM-DD, not \"" + text + "\"";
        return false;
      }
      haveToday = true;
    } else if (a.name == "--headless") {
      cl.headless = true;
    } else if (a.name == "--set-password") {
      cl.setPassword = true;
    } else if (a.name == "--help" || a.name == "-h") {
      cl.help = true;
    } else if (a.name == "--version") {
      cl.version = true;
    } else {
      error = "unknown option " + args[i];
      return false;
    }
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
  if (haveDataDir) cl.userData = false;
  out = std::move(cl);
  return true;
}

}  // namespace app
