// The typed command name. argv[0] is what the user (or the desktop entry)
// typed: a bare name was found on the PATH, a name with a slash is a path
// from the directory the program still runs in.
#include "app/command_name.h"

#include <string_view>

namespace app {

namespace {

std::string& name() {
  static std::string n = "orvi";
  return n;
}

bool plainShellChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("-_./=+:,@%").find(c) != std::string_view::npos;
}

}  // namespace

void setCommandName(const char* argv0) {
  name() = shellWord(argv0 != nullptr && *argv0 != '\0' ? argv0 : "orvi");
}

const std::string& commandName() {
  return name();
}

std::string shellWord(const std::string& word) {
  bool plain = !word.empty();
  for (char c : word) plain = plain && plainShellChar(c);
  if (plain) return word;
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace app
