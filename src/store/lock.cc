// The data directory lock: flock on orvi.lock, never blocking, the file
// opened in the directory without following a link. The
// descriptor stays open (close-on-exec) so the lock lasts as long as the
// process; the system drops it when the process ends, however it ends.
#include "store/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "store/data_dir.h"
#include "store/i18n.h"

namespace store {

DataDirState checkDataDir(const std::string& dataDir, int& err) {
  err = 0;
  struct stat st;
  if (::stat(dataDir.c_str(), &st) != 0) {
    err = errno;
    return err == ENOENT ? DataDirState::kMissing : DataDirState::kUnreadable;
  }
  if (!S_ISDIR(st.st_mode)) return DataDirState::kNotADirectory;
  if (::access(dataDir.c_str(), R_OK | X_OK) != 0) {
    err = errno;
    return DataDirState::kUnreadable;
  }
  if (::access(dataDir.c_str(), W_OK) != 0) {
    err = errno;
    return DataDirState::kReadOnly;
  }
  return DataDirState::kOk;
}

bool lockDataDir(const std::string& dataDir, std::string& message, bool* held) {
  if (held != nullptr) *held = false;
  struct stat st;
  if (::stat(dataDir.c_str(), &st) != 0 && errno == ENOENT) {
    message = i18n::format(i18n::tr("orvi: the data directory %s does not exist"), dataDir);
    return false;
  }
  std::string path = dataDir + "/" + kLockFileName;
  // Never through a link, never a FIFO: the lock file is the directory's own.
  DataDir dir(dataDir);
  int fd = dir.ok() ? dir.openFile(kLockFileName, O_RDWR, true) : (errno = dir.error(), -1);
  if (fd < 0) {
    int err = errno;
    message = err == kIsLink || err == kNotRegular
                  ? "orvi: " + refusalText(path, err)
                  : i18n::format(i18n::tr("orvi: cannot open %s: %s"), path, std::strerror(err));
    return false;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      if (held != nullptr) *held = true;
      message = i18n::format(i18n::tr("orvi: the data in %s is in use by another orvi (%s)"),
                             dataDir, kLockFileName);
    } else {
      message = i18n::format(i18n::tr("orvi: cannot lock %s: %s"), path, std::strerror(err));
    }
    return false;
  }
  return true;  // fd is kept on purpose
}

}  // namespace store
