// Dated backups: a hard link to the old file where the file system allows
// one (no copying, and the old file is never written again: saves replace,
// they do not rewrite in place), else a copy; then fsync of the file and the
// directories it was added to. Each day folder's manifest says what is ours.
#include "store/backups.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "store/data_dir.h"
#include "store/i18n.h"
#include "store/paths.h"
#include "store/shared_files.h"

namespace store {

namespace {

constexpr const char* kBackupsDir = "backups";

struct Config {
  int keepDays = 0;
  std::function<Day()> today;
  std::string prunedOn;  // the day old backups were last removed
};

Config& config() {
  static Config c;
  return c;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
long daysFromCivil(const Day& d) {
  long y = d.year - (d.month <= 2 ? 1 : 0);
  long era = (y >= 0 ? y : y - 399) / 400;
  long yoe = y - era * 400;
  long mp = (d.month + 9) % 12;
  long doy = (153 * mp + 2) / 5 + d.day - 1;
  long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Every day folder the program makes or adds to holds this manifest: one
// line "NAME INODE" per backup it wrote there. Pruning removes only folders
// with a manifest, and in them only the files it names that are still the
// very files written; anything else found there stays, and so its folder.
constexpr const char* kManifest = ".orvi-backup";
constexpr std::size_t kManifestLimit = 64 * 1024;

// Copies the file at from into folder as `name`, flushed; 0 or the error number.
int copyInto(const std::string& from, const DataDir& folder, const std::string& name) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  struct stat st;
  int out = ::fstat(in, &st) == 0 ? folder.createFile(name, O_WRONLY) : -1;
  if (out < 0) {
    int err = errno;
    ::close(in);
    return err;
  }
  keepOwnership(out, st);
  int err = 0;
  std::vector<char> buf(1 << 20);
  for (;;) {
    ssize_t n = ::read(in, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) err = errno;
      break;
    }
    for (ssize_t done = 0; done < n && err == 0;) {
      ssize_t put = ::write(out, buf.data() + done, static_cast<std::size_t>(n - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) err = put < 0 ? errno : EIO;
      done += put > 0 ? put : 0;
    }
    if (err != 0) break;
  }
  if (err == 0 && ::fsync(out) != 0) err = errno;
  if (::close(out) != 0 && err == 0) err = errno;
  ::close(in);
  if (err != 0) folder.removeFile(name);
  return err;
}

// Adds the backup `name`, just written in folder, to its manifest.
int addToManifest(const DataDir& folder, const std::string& name) {
  struct stat st;
  if (int err = folder.statEntry(name, st); err != 0) return err;
  int fd = folder.openFile(kManifest, O_WRONLY | O_APPEND, true);
  if (fd < 0) return errno;
  std::string line = name + " " + std::to_string(static_cast<unsigned long long>(st.st_ino)) + "\n";
  int err = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) ? 0 : EIO;
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  ::close(fd);
  return err;
}

// The "NAME INODE" lines of a day folder's manifest; false when it has none.
bool readManifest(const DataDir& folder, std::vector<std::pair<std::string, ino_t>>& out) {
  int fd = folder.openFile(kManifest, O_RDONLY);
  if (fd < 0) return false;
  std::string text;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || text.size() >= kManifestLimit) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) break;  // a line a crash cut short
    std::string line = text.substr(at, end - at);
    at = end + 1;
    std::size_t blank = line.rfind(' ');
    if (blank == std::string::npos || blank == 0) continue;
    std::string name = line.substr(0, blank);
    if (name.find('/') != std::string::npos || name == "." || name == "..") continue;
    char* rest = nullptr;
    unsigned long long ino = std::strtoull(line.c_str() + blank + 1, &rest, 10);
    if (rest == nullptr || *rest != '\0') continue;
    out.emplace_back(name, static_cast<ino_t>(ino));
  }
  return true;
}

// Removes one old day folder the program made: the backups its manifest
// names that are still those files, the manifest, then the folder if that
// left it empty.
void pruneDay(const DataDir& root, const std::string& name) {
  DataDir day = root.folder(name, false);
  if (!day.ok()) return;  // a link, or not a folder: not ours
  std::vector<std::pair<std::string, ino_t>> written;
  if (!readManifest(day, written)) return;  // not made by the program
  for (const auto& [file, ino] : written) {
    struct stat st;
    if (day.statEntry(file, st) == 0 && S_ISREG(st.st_mode) && st.st_ino == ino) {
      day.removeFile(file);
    }
  }
  day.removeFile(kManifest);
  int err = root.removeFolder(name);
  if (err != 0 && err != ENOTEMPTY && err != EEXIST) {
    std::fprintf(stderr, i18n::tr("orvi: cannot remove the old backups in %s: %s\n"),
                 day.path().c_str(), std::strerror(err));
  }
}

// Removes the backups of days more than keepDays before today.
void pruneOldDays(const DataDir& root, const Day& today, int keepDays) {
  int fd = ::dup(root.fd());
  DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
  if (dir == nullptr) {
    if (fd >= 0) ::close(fd);
    return;
  }
  std::vector<std::string> old;
  while (dirent* e = ::readdir(dir)) {
    Day d;
    if (parseIsoDay(e->d_name, d) && daysFromCivil(today) - daysFromCivil(d) > keepDays) {
      old.push_back(e->d_name);
    }
  }
  ::closedir(dir);
  for (const std::string& day : old) pruneDay(root, day);
}

}  // namespace

std::string isoDay(const Day& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year % 10000, d.month % 100, d.day % 100);
  return text;
}

bool parseIsoDay(const std::string& name, Day& out) {
  if (name.size() != 10 || name[4] != '-' || name[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  Day d{std::stoi(name.substr(0, 4)), std::stoi(name.substr(5, 2)), std::stoi(name.substr(8, 2))};
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) return false;
  out = d;
  return true;
}

void setBackups(int keepDays, std::function<Day()> today) {
  Config& c = config();
  c.keepDays = keepDays;
  c.today = std::move(today);
  c.prunedOn.clear();
}

void backUpBeforeSave(const std::string& dataFile, const std::string& oldFile) {
  Config& c = config();
  if (c.keepDays <= 0 || !c.today) return;
  struct stat st;
  if (::stat(oldFile.c_str(), &st) != 0) return;  // nothing to keep
  Day today = c.today();
  // The folders are opened on their parents' descriptors, never through a
  // link: nothing planted in the data directory sends a backup, or a
  // pruning, elsewhere.
  DataDir dataDir(dirOf(dataFile));
  DataDir root = dataDir.folder(kBackupsDir, true);
  if (!root.ok()) {
    std::fprintf(stderr, "%s\n",
                 i18n::format(i18n::tr("orvi: no backup of %s made: %s"), dataFile,
                              refusalText(root.path(), root.error()))
                     .c_str());
    return;
  }
  DataDir day = root.folder(isoDay(today), true);
  const std::string name = baseOf(dataFile);
  int err = day.ok() ? 0 : day.error();
  if (err == 0 && day.statEntry(name, st) == 0) err = -1;  // today's backup is made
  if (err == 0) {
    if (::linkat(AT_FDCWD, oldFile.c_str(), day.fd(), name.c_str(), 0) != 0) {
      // No hard links here (another file system, or none at all): copy.
      err = (errno == EXDEV || errno == EPERM || errno == EMLINK || errno == ENOTSUP)
                ? copyInto(oldFile, day, name)
                : errno;
    }
    if (err == 0) err = addToManifest(day, name);
    if (err == 0) err = day.sync();
  }
  if (err > 0) {
    std::fprintf(stderr, "%s\n",
                 i18n::format(i18n::tr("orvi: no backup of %s made: %s"), dataFile,
                              refusalText(day.path(), err))
                     .c_str());
  }
  if (c.prunedOn != isoDay(today)) {
    c.prunedOn = isoDay(today);
    pruneOldDays(root, today, c.keepDays);
  }
}

}  // namespace store
