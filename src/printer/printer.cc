// The printer stream: a file opened for appending at start-up, a command
// started for each printout with the text on its standard input (text goes
// out as UTF-8 with CR LF line ends), or a PDF file per printout. Any
// failure is a run-time error.
#include "printer/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <utility>

#include "platform/cp437.h"
#include "platform/printer_file.h"
#include "printer/pdf_printout.h"
#include "printer/write_all.h"
#include "store/data_dir.h"
#include "store/i18n.h"
#include "store/paths.h"
#include "store/runtime_error.h"
#include "store/shared_files.h"

extern char** environ;

namespace printer {

namespace {

constexpr const char* kPdfSetting = "pdf";
constexpr const char* kPdfDir = kPdfDirName;
constexpr std::size_t kFlushAt = 64 * 1024;

// Text printouts: CP437 lines as UTF-8 with CR LF, written to fd_ in large
// pieces.
class TextPrinter : public Printer {
 public:
  void printLine(std::string_view line) override {
    beginText();
    const std::size_t from = buffer_.size();
    cp437::appendUtf8(buffer_, line);
    // A byte 0 in a stored text prints as a blank: a printout is text.
    std::replace(buffer_.begin() + static_cast<std::ptrdiff_t>(from), buffer_.end(), '\0', ' ');
    buffer_ += "\r\n";
    if (buffer_.size() >= kFlushAt) flush();
  }

 protected:
  // Makes fd_ ready for the printout's text.
  virtual void beginText() {}
  void flush() {
    int err = writeAll(fd_, buffer_.data(), buffer_.size());
    buffer_.clear();
    if (err != 0) store::runtimeError(err, "printer");
  }
  int fd_ = -1;

 private:
  std::string buffer_;
};

class FilePrinter : public TextPrinter {
 public:
  explicit FilePrinter(int fd) { fd_ = fd; }
  void beginPrintout(std::string_view) override {}
  void endPrintout() override { flush(); }
};

// Runs "/bin/sh -c COMMAND" per printout. The child gets the default
// actions for the signals this program ignores (SIGPIPE, SIGXFSZ).
class CommandPrinter : public TextPrinter {
 public:
  explicit CommandPrinter(std::string command) : command_(std::move(command)) {}
  void beginPrintout(std::string_view) override { beginText(); }
  void endPrintout() override {
    if (pid_ <= 0) return;
    flush();
    ::close(std::exchange(fd_, -1));
    int status = 0;
    pid_t pid = std::exchange(pid_, -1);
    while (::waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) store::runtimeError(errno, "printer");
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) store::runtimeError(EIO, "printer command");
  }

 private:
  // Starts the command unless it runs already.
  void beginText() override {
    if (pid_ > 0) return;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) store::runtimeError(errno, "printer");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    const char* argv[] = {"sh", "-c", command_.c_str(), nullptr};
    pid_t pid = -1;
    int err =
        posix_spawn(&pid, "/bin/sh", &actions, &attr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(fds[0]);
    if (err != 0) {
      ::close(fds[1]);
      store::runtimeError(err, "printer");
    }
    pid_ = pid;
    fd_ = fds[1];
  }
  std::string command_;
  pid_t pid_ = -1;
};

std::unique_ptr<Printer>& opened() {
  static std::unique_ptr<Printer> p;
  return p;
}
Printer* override = nullptr;

}  // namespace

PrintTime systemTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

void openStream(const std::string& dataDir, const std::string& setting, Clock clock) {
  if (setting == kPdfSetting) {
    const std::string dir = dataDir + "/" + kPdfDir;
    if (int err = removeUnfinishedPdfs(dir); err != 0) store::runtimeError(err, "printer");
    opened() = makePdfPrinter(dir, std::move(clock), localePaper());
    return;
  }
  if (!setting.empty() && setting[0] == '|') {
    std::string command = setting.substr(1);
    if (command.find_first_not_of(" \t") == std::string::npos) {
      store::runtimeError(EINVAL, "printer");
    }
    opened() = std::make_unique<CommandPrinter>(command);
    return;
  }
  std::string path = setting.empty() ? platform::defaultPrinterFile() : setting;
  if (platform::isDeviceFileName(path)) {
    // Opening it would write to the device (a port, the console, nothing).
    std::fprintf(stderr, "%s\n",
                 i18n::tr("orvi: the printer file is a device name here; name another file in "
                          "orvi.conf"));
    store::runtimeError(EINVAL, "printer");
  }
  if (!platform::isAbsolutePath(path)) path = dataDir + "/" + path;
  // A file in the data directory itself is the directory's: opened there
  // without following a link. One the settings name elsewhere is the
  // user's choice, followed as any path is.
  const store::DataDir inData(dataDir);
  const store::DataDir parent(store::dirOf(path));
  struct stat a, b;
  const bool inDataDir = inData.ok() && parent.ok() && ::fstat(inData.fd(), &a) == 0 &&
                         ::fstat(parent.fd(), &b) == 0 && a.st_dev == b.st_dev &&
                         a.st_ino == b.st_ino;
  int fd = inDataDir ? parent.openFile(store::baseOf(path), O_WRONLY | O_APPEND, true)
                     : store::openShared(path, O_WRONLY | O_APPEND);
  if (fd < 0) {
    int err = errno;
    if (err == store::kIsLink || err == store::kNotRegular) {
      std::fprintf(stderr, "orvi: %s\n", store::refusalText(path, err).c_str());
    }
    store::runtimeError(err, "printer");
  }
  opened() = std::make_unique<FilePrinter>(fd);
}

static PrintoutWritten& writtenHook() {
  static PrintoutWritten told;
  return told;
}

void setPrintoutWritten(PrintoutWritten told) {
  writtenHook() = std::move(told);
}

void printoutWritten(const std::string& path) {
  if (writtenHook()) writtenHook()(path);
}

void setStream(Printer* p) {
  override = p;
}

Printer& stream() {
  if (override != nullptr) return *override;
  if (!opened()) store::runtimeError(EBADF, "printer");
  return *opened();
}

}  // namespace printer
