// PDF printouts: the paper, the file written without a name and linked in
// under its final name only when whole, and the layout done by the PDF
// printer module (pdf_module.cc), loaded at the first printout.
#include "printer/pdf_printout.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/program_files.h"
#include "printer/pdf_module.h"
#include "printer/write_all.h"
#include "store/data_dir.h"
#include "store/i18n.h"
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
      if (path.empty()) {
        std::fprintf(stderr,
                     i18n::tr("orvi: the PDF printer cannot be loaded: %s is not installed\n"),
                     kPdfModuleFile);
      } else {
        std::fprintf(stderr, i18n::tr("orvi: the PDF printer cannot be loaded: %s\n"), ::dlerror());
      }
    }
    return reinterpret_cast<decltype(&orvi_pdf_write)>(entry);
  }();
  return write == nullptr ? ENOENT : write(fd, &p);
}

namespace {

// The printouts' folder, opened on the data directory's descriptor: a link
// there is refused, named on standard error.
store::DataDir openFolder(const std::string& dir, bool create) {
  const store::DataDir parent(store::dirOf(dir));
  if (!parent.ok()) return store::DataDir(dir);
  store::DataDir folder = parent.folder(store::baseOf(dir), create);
  if (!folder.ok() && folder.error() == store::kIsLink) {
    std::fprintf(stderr, "orvi: %s\n", store::refusalText(dir, folder.error()).c_str());
  }
  return folder;
}

class PdfPrinter : public Printer {
 public:
  PdfPrinter(std::string dir, Clock clock, Paper paper)
      : dir_(std::move(dir)), clock_(std::move(clock)), paper_(paper) {}

  void beginPrintout(std::string_view registerName) override {
    printout_ = {std::string(registerName), clock_(), {}, paper_};
  }
  void printLine(std::string_view cp437) override {
    std::string line = cp437::toUtf8(cp437);
    std::replace(line.begin(), line.end(), '\0', ' ');  // a stored byte 0 prints as a blank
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
    std::fprintf(stderr, i18n::tr("orvi: printout written to %s\n"), path.c_str());
    printoutWritten(path);
  }

 private:
  // Returns 0 or the error number; on failure leaves no file behind. The
  // PDF is written to a file with no name (or, where the file system has
  // none, to NAME.pdf.part, which the next start removes) and gets its
  // name only once whole: no printout cut short is ever found under it.
  int writeFile(std::string& path) {
    const store::DataDir folder = openFolder(dir_, true);
    if (!folder.ok()) return folder.error();
    const std::string base = pdfBaseName(printout_.registerName, printout_.time);
    auto nameOf = [&](int n) {
      std::string name = base;
      if (n > 1) name.append("-").append(std::to_string(n));
      return name.append(".pdf");
    };
    std::string part;
    int fd = folder.unnamedFile();
    if (fd < 0) {
      for (int n = 1; fd < 0; ++n) {
        part = nameOf(n) + ".part";
        fd = folder.createFile(part, O_WRONLY);
        if (fd < 0 && errno != EEXIST) return errno;
      }
    }
    int err = writePdf(fd, printout_);
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    // The first free name, taken only now: a link fails on a taken name.
    for (int n = 1; err == 0; ++n) {
      const std::string name = nameOf(n);
      err = part.empty() ? folder.linkIn(fd, name)
            : ::linkat(folder.fd(), part.c_str(), folder.fd(), name.c_str(), 0) == 0 ? 0
                                                                                     : errno;
      if (err == 0) {
        path = folder.pathOf(name);
        break;
      }
      if (err == EEXIST) err = 0;
    }
    if (::close(fd) != 0 && err == 0) err = errno;
    if (!part.empty()) folder.removeFile(part);
    if (err == 0) err = folder.sync();
    return err;
  }

  std::string dir_;
  Clock clock_;
  Paper paper_;
  PdfPrintout printout_;
};

}  // namespace

int removeUnfinishedPdfs(const std::string& dir) {
  store::DataDir folder = openFolder(dir, false);
  if (!folder.ok()) return folder.error() == ENOENT ? 0 : folder.error();
  int fd = ::dup(folder.fd());
  DIR* entries = fd < 0 ? nullptr : ::fdopendir(fd);
  if (entries == nullptr) {
    if (fd >= 0) ::close(fd);
    return 0;
  }
  std::vector<std::string> stale;
  const std::string suffix = ".pdf.part";
  while (dirent* e = ::readdir(entries)) {
    const std::string name = e->d_name;
    if (name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      stale.push_back(name);
    }
  }
  ::closedir(entries);
  for (const std::string& name : stale) folder.removeFile(name);
  return 0;
}

std::unique_ptr<Printer> makePdfPrinter(std::string dir, Clock clock, Paper paper) {
  return std::make_unique<PdfPrinter>(std::move(dir), std::move(clock), paper);
}

}  // namespace printer
