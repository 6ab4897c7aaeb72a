// Splitting a file's path into its directory and its name, as the store
// uses them for files beside a data file; and making a directory's entries
// durable.
#pragma once

#include <string>

namespace store {

inline std::string dirOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

inline std::string baseOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// fsync of the directory dir, so that names added, replaced or removed in
// it survive a crash; 0 or the error number.
int syncDirectory(const std::string& dir);

}  // namespace store
