// RecordFile on POSIX file descriptors: the record-at-a-time operations the
// listings use, the block reads of loading and the crash-safe rewrite of
// saving (temporary file, fsync, rename, directory fsync).
#include "store/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

namespace store {

namespace {

// Saving hands the kernel about this much at a time.
constexpr std::size_t kWriteBlock = 1u << 20;

std::string dirOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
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
  int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) fail(errno, "create");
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
  tmpPath = dirOf(path_) + "/." + baseOf(path_) + ".tmp-" + std::to_string(::getpid());
  // The new file keeps the permissions of the one it replaces.
  mode_t mode = 0666;
  struct stat st;
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0) mode = st.st_mode & 07777;
  // A temporary file left by an earlier crash of this same process id is
  // ours to reuse, hence O_TRUNC.
  int fd = ::open(tmpPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) fail(errno, "saveFile");
  if (::fchmod(fd, mode) != 0) {
    int err = errno;
    ::close(fd);
    ::unlink(tmpPath.c_str());
    fail(err, "saveFile");
  }
  return fd;
}

void RecordFile::commitReplace(Writer& writer) {
  writer.flushBuffer();
  if (::fsync(writer.fd_) != 0) writer.abandon(errno);
  if (::rename(writer.tmpPath_.c_str(), path_.c_str()) != 0) writer.abandon(errno);
  // From here on the new contents are the file: keep the temporary file's
  // descriptor, positioned after the final record.
  writer.tmpPath_.clear();
  int old = std::exchange(fd_, std::exchange(writer.fd_, -1));
  if (old >= 0) ::close(old);  // the replaced file; nothing of it is kept
  int dir = ::open(dirOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) fail(errno, "saveFile");
  if (::fsync(dir) != 0) {
    int err = errno;
    ::close(dir);
    fail(err, "saveFile");
  }
  ::close(dir);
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
