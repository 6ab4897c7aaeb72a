// RecordFile on POSIX file descriptors: the record-at-a-time operations the
// listings use, the block reads of loading and the crash-safe rewrite of
// saving (an unnamed temporary file where the file system has them, fsync,
// link, rename, directory fsync).
#include "store/record_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "store/backups.h"
#include "store/paths.h"
#include "store/shared_files.h"

namespace store {

namespace {

// Saving hands the kernel about this much at a time.
constexpr std::size_t kWriteBlock = 1u << 20;

bool& unnamedTempFiles() {
  static bool on = true;
  return on;
}

// The name a save's temporary file has while it is being put in place.
std::string tempNameFor(const std::string& target) {
  return dirOf(target) + "/" + tempPrefix(baseOf(target)) + std::to_string(::getpid());
}

// The file the data file stands for: the end of its chain of links, or the
// path itself.
std::string resolved(const std::string& path) {
  char real[PATH_MAX];
  if (::realpath(path.c_str(), real) == nullptr) return path;
  return real;
}

// Links the unnamed file fd in at path; 0 or the error number. A file of
// that name can only be one a crash of an earlier process with this id left.
int linkUnnamed(int fd, const std::string& path) {
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int tries = 0; tries < 2; ++tries) {
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != EEXIST) return errno;
    ::unlink(path.c_str());
  }
  return EEXIST;
}

// Writes all of bytes; returns 0 or the error number. A write that stores
// fewer bytes than asked is a short write (kShortWrite): on a regular file
// that means the disk or the file-size limit is full. A write refused
// outright reports the system's error number.
int writeAll(int fd, const char* bytes, std::size_t n) {
  for (;;) {
    ssize_t put = ::write(fd, bytes, n);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    return static_cast<std::size_t>(put) == n ? 0 : kShortWrite;
  }
}

}  // namespace

RecordFile::RecordFile(std::string path, std::size_t recordSize)
    : path_(std::move(path)), recordSize_(recordSize) {}

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

void RecordFile::fail(int err, const char* place) {
  std::string where = std::string(place) + " " + baseOf(path_);
  runtimeError(err, where.c_str(), path_.c_str());
}

bool RecordFile::open() {
  int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return false;
    fail(errno, "open");
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) fail(errno, "open");
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    fail(EINVAL, "open");
  }
  fd_ = fd;
  return true;
}

void RecordFile::create() {
  // O_EXCL: this never empties a file that appeared meanwhile.
  int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) fail(errno, "create");
  shareNewFile(fd, dirOf(path_));
  fd_ = fd;
}

bool RecordFile::atEnd() {
  off_t pos = ::lseek(fd_, 0, SEEK_CUR);
  if (pos < 0) fail(errno, "atEnd");
  struct stat st;
  if (::fstat(fd_, &st) != 0) fail(errno, "atEnd");
  return pos >= st.st_size;
}

void RecordFile::read(void* record) {
  std::size_t got = readBlock(record, recordSize_);
  if (got != recordSize_) fail(kShortRead, "read");
}

void RecordFile::write(const void* record) {
  int err = writeAll(fd_, static_cast<const char*>(record), recordSize_);
  if (err != 0) fail(err, "write");
}

std::size_t RecordFile::size() {
  struct stat st;
  if (::fstat(fd_, &st) != 0) fail(errno, "size");
  return static_cast<std::size_t>(st.st_size) / recordSize_;
}

void RecordFile::seek(std::size_t n) {
  if (::lseek(fd_, static_cast<off_t>(n * recordSize_), SEEK_SET) < 0) fail(errno, "seek");
}

void RecordFile::close() {
  int fd = std::exchange(fd_, -1);
  if (fd < 0) return;
  if (::close(fd) != 0) fail(errno, "close");
}

std::size_t RecordFile::readBlock(void* buffer, std::size_t bytes) {
  char* out = static_cast<char*>(buffer);
  std::size_t got = 0;
  while (got < bytes) {
    ssize_t n = ::read(fd_, out + got, bytes - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno, "read");
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

int RecordFile::beginReplace(std::string& tmpPath) {
  // Through a link: the new file goes beside the file it points at, so the
  // link stays and points at the new data.
  target_ = resolved(path_);
  tmpPath.clear();
  std::string dir = dirOf(target_);
  // An unnamed file needs /proc to be linked in; a crash before that leaves
  // nothing behind.
  int fd = -1;
  static const bool canLink = ::access("/proc/self/fd", X_OK) == 0;
  if (unnamedTempFiles() && canLink) fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    tmpPath = tempNameFor(target_);
    // One left by an earlier crash of this same process id is ours to
    // reuse, hence O_TRUNC.
    fd = ::open(tmpPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) fail(errno, "saveFile");
  }
  // The new file keeps the owner, group and permissions of the one it
  // replaces; a first one is shared as the directory is.
  struct stat st;
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0) {
    keepOwnership(fd, st);
  } else {
    shareNewFile(fd, dir);
  }
  return fd;
}

void RecordFile::commitReplace(Writer& writer) {
  writer.flushBuffer();
  if (::fsync(writer.fd_) != 0) writer.abandon(errno);
  if (writer.tmpPath_.empty()) {
    std::string name = tempNameFor(target_);
    int err = linkUnnamed(writer.fd_, name);
    if (err != 0) writer.abandon(err);
    writer.tmpPath_ = name;
  }
  backUpBeforeSave(path_, target_);
  if (::rename(writer.tmpPath_.c_str(), target_.c_str()) != 0) writer.abandon(errno);
  // From here on the new contents are the file: keep the temporary file's
  // descriptor, positioned after the final record.
  writer.tmpPath_.clear();
  int old = std::exchange(fd_, std::exchange(writer.fd_, -1));
  if (old >= 0) ::close(old);  // the replaced file; nothing of it is kept
  if (int err = syncDirectory(dirOf(target_)); err != 0) fail(err, "saveFile");
}

std::string tempPrefix(const std::string& fileName) {
  return "." + fileName + ".tmp-";
}

void useUnnamedTempFiles(bool on) {
  unnamedTempFiles() = on;
}

void removeStaleTempFiles(const std::string& dataDir,
                          std::initializer_list<const char*> fileNames) {
  DIR* dir = ::opendir(dataDir.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> stale;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    for (const char* file : fileNames) {
      std::string prefix = tempPrefix(file);
      if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
          name.find_first_not_of("0123456789", prefix.size()) == std::string::npos) {
        stale.push_back(dataDir + "/" + name);
      }
    }
  }
  ::closedir(dir);
  for (const std::string& path : stale) ::unlink(path.c_str());
}

RecordFile::Writer::Writer(RecordFile& file, int fd) : file_(file), fd_(fd) {
  buffer_.reserve(kWriteBlock + file.recordSize());
}

RecordFile::Writer::~Writer() {
  if (fd_ >= 0) ::close(fd_);
  if (!tmpPath_.empty()) ::unlink(tmpPath_.c_str());
}

void RecordFile::Writer::write(const void* record) {
  buffer_.append(static_cast<const char*>(record), file_.recordSize());
  if (buffer_.size() >= kWriteBlock) flushBuffer();
}

void RecordFile::Writer::write(const void* record, std::size_t zeroTail) {
  std::size_t size = file_.recordSize();
  buffer_.append(static_cast<const char*>(record), size - zeroTail);
  buffer_.append(zeroTail, '\0');
  if (buffer_.size() >= kWriteBlock) flushBuffer();
}

void RecordFile::Writer::flushBuffer() {
  int err = writeAll(fd_, buffer_.data(), buffer_.size());
  if (err != 0) abandon(err);
  buffer_.clear();
}

void RecordFile::Writer::abandon(int err) {
  ::close(std::exchange(fd_, -1));
  ::unlink(tmpPath_.c_str());
  tmpPath_.clear();
  file_.fail(err, "saveFile");
}

}  // namespace store
