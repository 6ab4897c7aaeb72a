// Backup folders on POSIX file systems: readdir, lstat, linkat with a
// copy where links cannot be made, fsync of the files and folders added.
#include "store/backup_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "store/paths.h"
#include "store/shared_files.h"

namespace store {

namespace {

// Copies from to a new file to, flushed; 0 or the error number.
int copyInto(const std::string& from, const std::string& to) {
  std::string bytes;
  if (int err = readRegularFile(from, bytes); err != 0) return err;
  int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return errno;
  struct stat st;
  if (::stat(from.c_str(), &st) == 0) keepOwnership(fd, st);
  int err = 0;
  for (std::size_t done = 0; done < bytes.size() && err == 0;) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) err = n < 0 ? errno : EIO;
    done += n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) ::unlink(to.c_str());
  return err;
}

// Makes dir inside parent; 0, EEXIST when it was there, or the error number.
int makeDir(const std::string& dir, const std::string& parent) {
  if (::mkdir(dir.c_str(), 0777) != 0) return errno;
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    shareNewFile(fd, parent);
    ::close(fd);
  }
  return syncDirectory(parent);
}

}  // namespace

std::vector<std::string> backupFolderNames(const std::string& dataDir) {
  std::vector<std::string> names;
  const std::string root = dataDir + "/" + kBackupsDirName;
  DIR* dir = ::opendir(root.c_str());
  if (dir == nullptr) return names;
  while (dirent* e = ::readdir(dir)) {
    if (e->d_name[0] != '.' && isDirectory(root + "/" + e->d_name)) names.emplace_back(e->d_name);
  }
  ::closedir(dir);
  return names;
}

std::optional<uint64_t> regularFileSize(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

std::optional<uint64_t> dataFileSize(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int readRegularFile(const std::string& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ELOOP ? EINVAL : errno;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return EINVAL;
  }
  out.clear();
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      return err;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return 0;
}

std::optional<std::string> keepInNewBackupFolder(const std::string& dataDir,
                                                 const std::string& name,
                                                 const std::vector<std::string>& fileNames,
                                                 int& err) {
  const std::string root = dataDir + "/" + kBackupsDirName;
  err = makeDir(root, dataDir);
  if (err == EEXIST) err = 0;
  std::string folder;
  for (int n = 1; err == 0; ++n) {
    folder = n == 1 ? name : name + "-" + std::to_string(n);
    err = makeDir(root + "/" + folder, root);
    if (err != EEXIST) break;
    err = 0;
  }
  for (const std::string& file : fileNames) {
    if (err != 0) break;
    const std::string live = dataDir + "/" + file;
    const std::string kept = root + "/" + folder + "/" + file;
    struct stat st;
    if (::stat(live.c_str(), &st) != 0) continue;  // nothing to keep
    if (::linkat(AT_FDCWD, live.c_str(), AT_FDCWD, kept.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      err = (errno == EXDEV || errno == EPERM || errno == EMLINK || errno == ENOTSUP)
                ? copyInto(live, kept)
                : errno;
    }
  }
  if (err == 0) err = syncDirectory(root + "/" + folder);
  if (err != 0) return std::nullopt;
  return folder;
}

}  // namespace store
