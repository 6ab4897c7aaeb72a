// What a folder holds, recursively and without following links: for each
// entry its kind, permission bits, inode and bytes (a link: its target), so
// that a test can say nothing outside a data directory changed, and which
// files a run made.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/files.h"

namespace testfiles {

struct Entry {
  char kind = '?';  // f file, d folder, l link, p FIFO
  mode_t mode = 0;
  ino_t inode = 0;
  std::string bytes;  // a file's contents, a link's target
  bool operator==(const Entry& o) const {
    return kind == o.kind && mode == o.mode && inode == o.inode && bytes == o.bytes;
  }
};

using Snapshot = std::map<std::string, Entry>;  // by path relative to the root

inline Snapshot snapshotOf(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  Snapshot out;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(root, ec))) return out;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    struct stat st;
    if (::lstat(it->path().c_str(), &st) != 0) continue;
    Entry e;
    e.mode = st.st_mode & 07777;
    e.inode = st.st_ino;
    if (S_ISLNK(st.st_mode)) {
      e.kind = 'l';
      e.bytes = fs::read_symlink(it->path(), ec).string();
    } else if (S_ISDIR(st.st_mode)) {
      e.kind = 'd';
    } else if (S_ISFIFO(st.st_mode)) {
      e.kind = 'p';
    } else if (S_ISREG(st.st_mode)) {
      e.kind = 'f';
      e.bytes = readFile(it->path());
    }
    out[fs::relative(it->path(), root).string()] = e;
  }
  return out;
}

// The entries of `after` that differ from or are missing in `before`, and
// those gone, one per line; empty when the two are the same.
inline std::string differences(const Snapshot& before, const Snapshot& after) {
  std::string out;
  for (const auto& [path, e] : after) {
    auto it = before.find(path);
    if (it == before.end()) {
      out += "added " + path + "\n";
    } else if (!(it->second == e)) {
      out += "changed " + path + "\n";
    }
  }
  for (const auto& [path, e] : before) {
    if (after.count(path) == 0) out += "removed " + path + "\n";
  }
  return out;
}

}  // namespace testfiles
