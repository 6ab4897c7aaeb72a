// Dated backups: a hard link to the old file where the file system allows
// one (no copying, and the old file is never written again: saves replace,
// they do not rewrite in place), else a copy; then fsync of the file and the
// directories it was added to.
#include "store/backups.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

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

// Makes dir inside parent unless it is there; 0 or the error number.
int makeDir(const std::string& dir, const std::string& parent) {
  if (::mkdir(dir.c_str(), 0777) != 0) return errno == EEXIST ? 0 : errno;
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    shareNewFile(fd, parent);
    ::close(fd);
  }
  return syncDirectory(parent);
}

// Copies from to a new file to, flushed; 0 or the error number.
int copyFile(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  struct stat st;
  int out = ::fstat(in, &st) == 0
                ? ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)
                : -1;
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
  if (err != 0) ::unlink(to.c_str());
  return err;
}

// Removes the backups of days more than keepDays before today: the files
// in each such day's directory, then the directory. Other entries stay.
void pruneOldDays(const std::string& root, const Day& today, int keepDays) {
  DIR* dir = ::opendir(root.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> old;
  while (dirent* e = ::readdir(dir)) {
    Day d;
    if (parseIsoDay(e->d_name, d) && daysFromCivil(today) - daysFromCivil(d) > keepDays) {
      old.push_back(root + "/" + e->d_name);
    }
  }
  ::closedir(dir);
  for (const std::string& day : old) {
    if (DIR* files = ::opendir(day.c_str())) {
      while (dirent* f = ::readdir(files)) {
        if (f->d_name[0] != '.') ::unlink((day + "/" + f->d_name).c_str());
      }
      ::closedir(files);
    }
    if (::rmdir(day.c_str()) != 0) {
      std::fprintf(stderr, i18n::tr("orvi: cannot remove the old backups in %s: %s\n"), day.c_str(),
                   std::strerror(errno));
    }
  }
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
  std::string dataDir = dirOf(dataFile);
  std::string root = dataDir + "/" + kBackupsDir;
  std::string day = root + "/" + isoDay(today);
  std::string copy = day + "/" + baseOf(dataFile);
  if (::lstat(copy.c_str(), &st) == 0) return;  // today's backup is made

  int err = makeDir(root, dataDir);
  if (err == 0) err = makeDir(day, root);
  if (err == 0) {
    if (::link(oldFile.c_str(), copy.c_str()) != 0) {
      // No hard links here (another file system, or none at all): copy.
      err = (errno == EXDEV || errno == EPERM || errno == EMLINK || errno == ENOTSUP)
                ? copyFile(oldFile, copy)
                : errno;
    }
  }
  if (err == 0) err = syncDirectory(day);
  if (err != 0) {
    std::fprintf(stderr, i18n::tr("orvi: no backup of %s made in %s: %s\n"), dataFile.c_str(),
                 day.c_str(), std::strerror(err));
  }
  if (c.prunedOn != isoDay(today)) {
    c.prunedOn = isoDay(today);
    pruneOldDays(root, today, c.keepDays);
  }
}

}  // namespace store
