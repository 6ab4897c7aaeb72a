// Ownership of new and replaced files in the data directory: fchown and
// fchmod on the open descriptor, each step tried on its own and skipped
// where the system refuses it (a group the user is not in, another owner).
#include "store/shared_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "store/data_dir.h"
#include "store/paths.h"

namespace store {

namespace {

// A step the system may refuse; the file is then left as it was created.
void tryStep(int result) {
  static_cast<void>(result);
}

}  // namespace

void shareNewFile(int fd, const std::string& dir) {
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) return;
  // Refused (EPERM) when the user is not in the directory's group.
  tryStep(::fchown(fd, static_cast<uid_t>(-1), st.st_gid));
  // After the chown, which may clear set-id bits; exact, not less the umask.
  mode_t mode = newFileModeIn(st.st_mode);
  struct stat self;
  if (::fstat(fd, &self) == 0 && S_ISDIR(self.st_mode)) {
    mode |= ((mode & 0444) >> 2) | (self.st_mode & S_ISGID);
  }
  tryStep(::fchmod(fd, mode));
}

int openShared(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd >= 0 || errno != ENOENT) return fd;
  fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    shareNewFile(fd, dirOf(path));
    return fd;
  }
  if (errno != EEXIST) return -1;
  // Made meanwhile by another process, or a link to a file not there yet:
  // opened as any file is.
  return ::open(path.c_str(), flags | O_CREAT | O_CLOEXEC, 0600);
}

void keepOwnership(int fd, const struct stat& old) {
  // The owner only root may give away; the group any member may.
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    tryStep(::fchown(fd, static_cast<uid_t>(-1), old.st_gid));
  }
  tryStep(::fchmod(fd, old.st_mode & 07777));
}

}  // namespace store
