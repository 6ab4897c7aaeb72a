// The user's own data directory, where a start from the desktop keeps the
// registers: $XDG_DATA_HOME/orvi, by default ~/.local/share/orvi.
#pragma once

#include <string>

namespace app {

// $XDG_DATA_HOME/orvi, or $HOME/.local/share/orvi when XDG_DATA_HOME is unset,
// empty or not an absolute path (as the XDG base directory rules say). The
// home directory comes from HOME, else the password database. Empty when
// there is none.
std::string userDataDir();

// Creates `dir` with its missing parents (mode 0700) when it is missing.
// False with a one-line message.
bool makeDataDir(const std::string& dir, std::string& error);

}  // namespace app
