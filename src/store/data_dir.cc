// DataDir on POSIX: openat, mkdirat, unlinkat and renameat on the folder's
// descriptor, O_NOFOLLOW on every entry, O_NONBLOCK until the entry is known
// to be a regular file.
#include "store/data_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "store/i18n.h"

namespace store {

DataDir::DataDir(const std::string& path, bool noFollow) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0));
  if (fd_ < 0) error_ = errno;
}

DataDir::~DataDir() {
  if (fd_ >= 0) ::close(fd_);
}

DataDir::DataDir(DataDir&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      error_(std::exchange(other.error_, EBADF)) {}

DataDir& DataDir::operator=(DataDir&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
    error_ = std::exchange(other.error_, EBADF);
  }
  return *this;
}

mode_t newFileModeIn(mode_t folderMode) {
  return (folderMode & (S_IWGRP | S_ISGID)) != 0 ? 0660 : 0600;
}

mode_t DataDir::newFileMode() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return 0600;
  return newFileModeIn(st.st_mode);
}

mode_t DataDir::newFolderMode() const {
  return newFileMode() == 0660 ? 0770 : 0700;
}

void DataDir::share(int fd, mode_t mode) const {
  struct stat st;
  // The group only where the user is in it; the mode exactly, not less the
  // umask (the chown first, since it may clear set-id bits).
  if (::fstat(fd_, &st) == 0 && ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
    // Not a member of that group: the file keeps the user's.
  }
  struct stat self;
  if (::fstat(fd, &self) == 0 && S_ISDIR(self.st_mode)) mode |= self.st_mode & S_ISGID;
  if (::fchmod(fd, mode) != 0) {
    // Left as created (0600 at most, less the umask).
  }
}

// O_NONBLOCK keeps a FIFO from holding the open; it is refused right after.
static int openChecked(int dirFd, const std::string& name, int flags, mode_t mode) {
  int fd = ::openat(dirFd, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) {
    // A FIFO opened for writing with no reader says ENXIO; a link, ELOOP.
    if (errno == ENXIO) errno = kNotRegular;
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int err = S_ISREG(st.st_mode) ? errno : kNotRegular;
    ::close(fd);
    errno = err;
    return -1;
  }
  int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

int DataDir::openFile(const std::string& name, int flags, bool create) const {
  int fd = openChecked(fd_, name, flags, 0);
  if (fd >= 0 || errno != ENOENT || !create) return fd;
  fd = createFile(name, flags);
  if (fd >= 0 || errno != EEXIST) return fd;
  // Made meanwhile by another process: opened as it is.
  return openChecked(fd_, name, flags, 0);
}

int DataDir::createFile(const std::string& name, int flags) const {
  mode_t mode = newFileMode();
  int fd = ::openat(fd_, name.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  share(fd, mode);
  return fd;
}

int DataDir::unnamedFile() const {
  static const bool canLink = ::access("/proc/self/fd", X_OK) == 0;
  if (!canLink) {
    errno = EOPNOTSUPP;
    return -1;
  }
  mode_t mode = newFileMode();
  int fd = ::openat(fd_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  share(fd, mode);
  return fd;
}

int DataDir::linkIn(int fd, const std::string& name) const {
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), fd_, name.c_str(), AT_SYMLINK_FOLLOW) != 0) return errno;
  return 0;
}

int DataDir::removeFile(const std::string& name) const {
  if (::unlinkat(fd_, name.c_str(), 0) == 0 || errno == ENOENT) return 0;
  return errno;
}

int DataDir::rename(const std::string& from, const std::string& to) const {
  return ::renameat(fd_, from.c_str(), fd_, to.c_str()) == 0 ? 0 : errno;
}

DataDir DataDir::folder(const std::string& name, bool create) const {
  DataDir d;
  d.path_ = pathOf(name);
  if (fd_ < 0) {
    d.error_ = EBADF;
    return d;
  }
  bool made = false;
  if (create) {
    mode_t mode = newFolderMode();
    if (::mkdirat(fd_, name.c_str(), mode) == 0) {
      made = true;
    } else if (errno != EEXIST) {
      d.error_ = errno;
      return d;
    }
  }
  d.fd_ = ::openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (d.fd_ < 0) {
    d.error_ = errno;
    // ENOTDIR for a link to a folder too: say it is a link.
    struct stat st;
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
      d.error_ = kIsLink;
    }
    return d;
  }
  if (made) {
    share(d.fd_, newFolderMode());
    static_cast<void>(sync());
  }
  return d;
}

int DataDir::removeFolder(const std::string& name) const {
  return ::unlinkat(fd_, name.c_str(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

int DataDir::statEntry(const std::string& name, struct stat& st) const {
  return ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int DataDir::sync() const {
  return ::fsync(fd_) == 0 ? 0 : errno;
}

std::string refusalText(const std::string& path, int err) {
  if (err == kIsLink) {
    return path + ": " + i18n::tr("a symbolic link, which orvi does not follow here; remove it");
  }
  if (err == kNotRegular) {
    return path + ": " + i18n::tr("not a regular file (a FIFO, device or folder); remove it");
  }
  return path + ": " + std::strerror(err);
}

}  // namespace store
