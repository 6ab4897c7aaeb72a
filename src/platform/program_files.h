// Where the program finds the parts of itself that it loads only when they
// are used (the PDF printer module, the export and import program): beside
// the executable in the build tree, then in the install prefix's libexec/orvi
// as seen from the installed executable, then in the configured one.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The directory of the running executable; empty when it cannot be told.
std::string executableDir();

// The places to look for the program's own file `name`, in that order.
std::vector<std::string> programFileCandidates(const std::string& name);

// The first of those that exists; empty when none does.
std::string findProgramFile(const std::string& name);

// The folder of the command line's message catalogues (LANG/LC_MESSAGES/
// orvi.mo): the build tree's locale/ beside the executable, then the install
// prefix's share/locale as seen from bin or from libexec/orvi, then the
// configured one.
std::string findLocaleDir();

}  // namespace platform
