// Lookup of the program's own files beside the executable or under the
// install prefix.
#include "platform/program_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#ifndef ORVI_LIBEXEC_DIR
// Builds ordered lists of places relative to the running executable and takes the first that
// exists, with a configured directory as the last resort. The build may define either directory,
// as a string literal.
#define ORVI_LIBEXEC_DIR "/usr/local/libexec/orvi"
#endif
#ifndef ORVI_LOCALE_DIR
#define ORVI_LOCALE_DIR "/usr/local/share/locale"
#endif

namespace platform {

std::string executableDir() {
  char buf[PATH_MAX];
  // readlink() adds no terminating zero, so the string is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::vector<std::string> programFileCandidates(const std::string& name) {
  std::vector<std::string> paths;
  const std::string exe = executableDir();
  if (!exe.empty()) {
    paths.push_back(exe + "/" + name);
    paths.push_back(exe + "/" ORVI_LIBEXEC_DIR_FROM_BIN "/" + name);
  }
  // Added even when the executable's directory is unknown, so the list is never empty.
  paths.push_back(ORVI_LIBEXEC_DIR "/" + name);
  return paths;
}

std::string findProgramFile(const std::string& name) {
  for (const std::string& p : programFileCandidates(name)) {
    // Tests existence only, not whether the file can be read or run.
    if (::access(p.c_str(), F_OK) == 0) return p;
  }
  return {};
}

std::string findLocaleDir() {
  std::vector<std::string> dirs;
  const std::string exe = executableDir();
  if (!exe.empty()) {
    dirs.push_back(exe + "/locale");
    dirs.push_back(exe + "/" ORVI_LOCALE_DIR_FROM_BIN);
    dirs.push_back(exe + "/" ORVI_LOCALE_DIR_FROM_LIBEXEC);
  }
  for (const std::string& d : dirs) {
    struct stat st;
    if (::stat(d.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return d;
  }
  // Returned without a check, so callers get a path that may not exist.
  return ORVI_LOCALE_DIR;
}

}  // namespace platform
