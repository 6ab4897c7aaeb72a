// The printer file's names as the operating system allows them: the default
// file in the data directory, the names a system keeps for its devices, and
// which paths are absolute.
#pragma once

#include <string>

namespace platform {

// The file a printout goes to when orvi.conf names none: LPT1.txt on Linux;
// impresora.txt on Windows, where LPT1 with any extension is the port.
const char* defaultPrinterFile();

// Whether the path's last part names a device (Windows: CON, PRN, AUX, NUL,
// COM1-9, LPT1-9, with or without an extension); never on Linux.
bool isDeviceFileName(const std::string& path);

// Whether the path is absolute rather than relative to the data directory.
bool isAbsolutePath(const std::string& path);

}  // namespace platform
