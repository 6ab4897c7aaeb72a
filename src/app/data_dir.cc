// The user's data directory, resolved by the XDG base directory rules and
// made on first start.
#include "app/data_dir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "store/i18n.h"

namespace app {

namespace fs = std::filesystem;

std::string userDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/orvi";
  std::string home;
  if (const char* h = std::getenv("HOME"); h != nullptr && h[0] != '\0') {
    home = h;
  } else if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    home = pw->pw_dir;
  }
  if (home.empty()) return {};
  return home + "/.local/share/orvi";
}

bool makeDataDir(const std::string& dir, std::string& error) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return true;
  // Parents made here too are the user's own (~/.local/share): 0700 as well.
  mode_t old = umask(077);
  fs::create_directories(dir, ec);
  umask(old);
  if (ec) {
    error =
        i18n::format(i18n::tr("orvi: cannot create the data directory %s: %s"), dir, ec.message());
    return false;
  }
  return true;
}

}  // namespace app
