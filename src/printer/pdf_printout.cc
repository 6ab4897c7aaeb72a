// PDF printouts: the paper, the file written beside its final name and
// renamed into place only when whole, and the layout done by the PDF printer
// module (pdf_module.cc), loaded at the first printout.
#include "printer/pdf_printout.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>

#include "platform/cp437.h"
#include "platform/program_files.h"
#include "printer/pdf_module.h"
#include "printer/write_all.h"
#include "store/paths.h"
#include "store/runtime_error.h"
#include "store/shared_files.h"

namespace printer {

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps what it reads from its configuration for the life of the
// process, out of the leak checker's sight.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
// Quietly: a run's standard error is the program's own.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
#endif

Paper paperOfSize(int widthMm, int heightMm) {
  return widthMm == 216 && heightMm == 279 ? kLetter : kA4;
}

Paper localePaper() {
  // Only the paper category is taken from the environment; nothing else in
  // the program reads it. (newlocale would do without the global change, but
  // loses memory when LOCPATH is set.)
  if (std::setlocale(LC_PAPER, "") == nullptr) return kA4;
  // glibc hands these numbers back in the pointer itself.
  auto mm = [](nl_item item) {
    return static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo(item)));
  };
  return paperOfSize(mm(_NL_PAPER_WIDTH), mm(_NL_PAPER_HEIGHT));
}

std::string pdfBaseName(std::string_view registerName, const PrintTime& t) {
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "-%d-%02d-%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return std::string(registerName) + stamp;
}

int writePdf(int fd, const PdfPrintout& p) {
  // Loaded once, at the first printout, and kept for the rest of the run.
  static const auto write = [] {
    const std::string path = platform::findProgramFile(kPdfModuleFile);
    void* module = path.empty() ? nullptr : ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = module == nullptr ? nullptr : ::dlsym(module, kPdfModuleEntry);
    if (entry == nullptr) {
      std::fprintf(
          stderr, "orvi: the PDF printer cannot be loaded: %s\n",
          path.empty() ? (std::string(kPdfModuleFile) + " is not installed").c_str() : ::dlerror());
    }
    return reinterpret_cast<decltype(&orvi_pdf_write)>(entry);
  }();
  return write == nullptr ? ENOENT : write(fd, &p);
}

namespace {

class PdfPrinter : public Printer {
 public:
  PdfPrinter(std::string dir, Clock clock, Paper paper)
      : dir_(std::move(dir)), clock_(std::move(clock)), paper_(paper) {}

  void beginPrintout(std::string_view registerName) override {
    printout_ = {std::string(registerName), clock_(), {}, paper_};
  }
  void printLine(std::string_view cp437) override {
    std::string line = cp437::toUtf8(cp437);
    // A zero byte would end the text for Pango; it shows as a blank.
    for (char& c : line) {
      if (c == '\0') c = ' ';
    }
    printout_.lines.push_back(std::move(line));
  }
  void endPrintout() override {
    std::string path;
    int err = writeFile(path);
    printout_.lines.clear();
    if (err != 0) store::runtimeError(err, "printer");
    std::fprintf(stderr, "orvi: printout written to %s\n", path.c_str());
    printoutWritten(path);
  }

 private:
  // Returns 0 or the error number; on failure leaves no file behind.
  int writeFile(std::string& path) {
    if (::mkdir(dir_.c_str(), 0777) == 0) {
      int dir = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir < 0) return errno;
      store::shareNewFile(dir, store::dirOf(dir_));
      ::close(dir);
    } else {
      struct stat st {};
      if (errno != EEXIST) return errno;
      if (::stat(dir_.c_str(), &st) != 0) return errno;
      if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    }
    // The name is taken first, so that no later printout can have it.
    const std::string base = dir_ + "/" + pdfBaseName(printout_.registerName, printout_.time);
    for (int n = 1;; ++n) {
      path = base;
      if (n > 1) path.append("-").append(std::to_string(n));
      path.append(".pdf");
      int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        ::close(fd);
        break;
      }
      if (errno != EEXIST) return errno;
    }
    const std::string part = path + ".part";
    int err = 0;
    int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
      err = errno;
    } else {
      // Shared like the data files; the rename carries this over to the name.
      store::shareNewFile(fd, dir_);
      err = writePdf(fd, printout_);
      if (err == 0 && ::fsync(fd) != 0) err = errno;
      if (::close(fd) != 0 && err == 0) err = errno;
      if (err == 0 && ::rename(part.c_str(), path.c_str()) != 0) err = errno;
    }
    if (err != 0) {
      ::unlink(part.c_str());
      ::unlink(path.c_str());
    }
    return err;
  }

  std::string dir_;
  Clock clock_;
  Paper paper_;
  PdfPrintout printout_;
};

}  // namespace

std::unique_ptr<Printer> makePdfPrinter(std::string dir, Clock clock, Paper paper) {
  return std::make_unique<PdfPrinter>(std::move(dir), std::move(clock), paper);
}

}  // namespace printer
