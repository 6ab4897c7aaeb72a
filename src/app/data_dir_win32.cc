// The user's data directory on Windows: %APPDATA%\ORVI (the roaming
// application data folder), made on first start.
#include <windows.h>
// after windows.h
#include <shlobj.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/data_dir.h"

namespace app {

std::string userDataDir() {
  std::string base;
  if (const char* appdata = std::getenv("APPDATA"); appdata != nullptr && appdata[0] != '\0') {
    base = appdata;
  } else {
    wchar_t* path = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path) == S_OK) {
      int n = WideCharToMultiByte(CP_UTF8, 0, path, -1, nullptr, 0, nullptr, nullptr);
      base.assign(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
      WideCharToMultiByte(CP_UTF8, 0, path, -1, base.data(), n, nullptr, nullptr);
    }
    CoTaskMemFree(path);
  }
  if (base.empty()) return {};
  return base + "\\ORVI";
}

bool makeDataDir(const std::string& dir, std::string& error) {
  struct stat st;
  if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  // Each missing parent in turn, from the drive down.
  for (size_t i = 0; i <= dir.size(); ++i) {
    if (i < dir.size() && dir[i] != '\\' && dir[i] != '/') continue;
    std::string part = dir.substr(0, i);
    if (part.empty() || (part.size() == 2 && part[1] == ':')) continue;
    if (::stat(part.c_str(), &st) == 0) continue;
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "orvi: cannot create the data directory " + dir + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

}  // namespace app
