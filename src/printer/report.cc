// The programme report's PDF through the PDF printer module, loaded as the
// printouts load it.
#include "printer/report.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdio>

#include "platform/program_files.h"
#include "printer/pdf_module.h"

namespace printer {

// The module is looked up once, on the first call, and the static keeps the outcome for the rest
// of the process, failure included: the message is printed once and later calls return ENOENT
// straight away. The handle stays open because the kept pointer leads into the module's code.
int writeReportPdf(int fd, const ReportDocument& report) {
  static const auto write = [] {
    const std::string path = platform::findProgramFile(kPdfModuleFile);
    void* module = path.empty() ? nullptr : ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = module == nullptr ? nullptr : ::dlsym(module, kReportModuleEntry);
    if (entry == nullptr) {
      std::fprintf(
          stderr, "orvi: the PDF printer cannot be loaded: %s\n",
          path.empty() ? (std::string(kPdfModuleFile) + " is not installed").c_str() : ::dlerror());
    }
    return reinterpret_cast<decltype(&orvi_report_write)>(entry);
  }();
  return write == nullptr ? ENOENT : write(fd, &report);
}

}  // namespace printer
