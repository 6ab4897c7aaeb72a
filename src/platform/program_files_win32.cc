// Lookup of the program's own files on Windows: everything lies beside
// orvi.exe (in the build tree, the installed folder and the portable one);
// a module is a .dll and a program an .exe there.
#include <windows.h>

#include "platform/program_files.h"

namespace platform {

namespace {

std::string windowsName(const std::string& name) {
  const std::string so = ".so";
  if (name.size() > so.size() && name.compare(name.size() - so.size(), so.size(), so) == 0) {
    return name.substr(0, name.size() - so.size()) + ".dll";
  }
  if (name.find('.') == std::string::npos) return name + ".exe";
  return name;
}

}  // namespace

std::string executableDir() {
  wchar_t buf[32768];
  DWORD n = GetModuleFileNameW(nullptr, buf, sizeof buf / sizeof buf[0]);
  if (n == 0 || n >= sizeof buf / sizeof buf[0]) return {};
  int len = WideCharToMultiByte(CP_UTF8, 0, buf, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
  std::string path(static_cast<size_t>(len), '\0');
  WideCharToMultiByte(CP_UTF8, 0, buf, static_cast<int>(n), path.data(), len, nullptr, nullptr);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::vector<std::string> programFileCandidates(const std::string& name) {
  std::vector<std::string> paths;
  const std::string exe = executableDir();
  if (!exe.empty()) paths.push_back(exe + "/" + windowsName(name));
  return paths;
}

std::string findProgramFile(const std::string& name) {
  for (const std::string& p : programFileCandidates(name)) {
    if (::access(p.c_str(), F_OK) == 0) return p;
  }
  return {};
}

// The Windows build has no catalogues (its messages are the English
// texts): the folder they would lie in, beside orvi.exe.
std::string findLocaleDir() {
  return executableDir() + "/locale";
}

}  // namespace platform
