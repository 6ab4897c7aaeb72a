// Backup folders on POSIX file systems: readdir, lstat, flushed copies made
// on the folder's descriptor, fsync of the files and folders added.
#include "store/backup_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "store/data_dir.h"

namespace store {

namespace {

// Reads the regular file open on fd whole and closes it; 0 or the error
// number (EINVAL: not a regular file).
int readFileOpened(int fd, std::string& out);
// As readRegularFile, through a link where the data file is one.
int readDataFile(const std::string& path, std::string& out);

// Copies from to a new file `name` in folder, flushed; 0 or the error
// number.
int copyInto(const std::string& from, const DataDir& folder, const std::string& name) {
  std::string bytes;
  if (int err = readDataFile(from, bytes); err != 0) return err;
  int fd = folder.createFile(name, O_WRONLY);  // the folder's mode and group
  if (fd < 0) return errno;
  int err = 0;
  for (std::size_t done = 0; done < bytes.size() && err == 0;) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) err = n < 0 ? errno : EIO;
    done += n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) folder.removeFile(name);
  return err;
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
  return readFileOpened(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK), out);
}

namespace {
int readDataFile(const std::string& path, std::string& out) {
  return readFileOpened(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK), out);
}

int readFileOpened(int fd, std::string& out) {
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
}  // namespace

std::optional<std::string> keepInNewBackupFolder(const std::string& dataDir,
                                                 const std::string& name,
                                                 const std::vector<std::string>& fileNames,
                                                 int& err) {
  // backups/ and the new folder by descriptor: a link planted in their
  // place is refused, never followed.
  DataDir data(dataDir);
  DataDir backups = data.ok() ? data.folder(kBackupsDirName, true) : DataDir();
  err = !data.ok() ? data.error() : !backups.ok() ? backups.error() : data.sync();
  std::string folderName;
  DataDir folder;
  for (int n = 1; err == 0; ++n) {
    folderName = n == 1 ? name : name + "-" + std::to_string(n);
    struct stat st;
    if (backups.statEntry(folderName, st) == 0) continue;  // taken: the next name
    folder = backups.folder(folderName, true);
    err = folder.ok() ? backups.sync() : folder.error();
    break;
  }
  for (const std::string& file : fileNames) {
    if (err != 0) break;
    // The data file, through a link where it is one (as saves treat it),
    // copied into a file of the folder's own mode: a hard link would keep
    // the live file's mode, which may be wider than the folder's.
    const std::string live = dataDir + "/" + file;
    struct stat st;
    if (::stat(live.c_str(), &st) != 0) continue;  // nothing to keep
    err = copyInto(live, folder, file);
  }
  if (err == 0) err = folder.sync();
  if (err != 0) return std::nullopt;
  return folderName;
}

}  // namespace store
