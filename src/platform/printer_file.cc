// The printer file's names on Linux: LPT1.txt, no device names, '/' roots.
#include "platform/printer_file.h"

namespace platform {

const char* defaultPrinterFile() {
  return "LPT1.txt";
}

bool isDeviceFileName(const std::string&) {
  return false;
}

bool isAbsolutePath(const std::string& path) {
  return !path.empty() && path[0] == '/';
}

}  // namespace platform
