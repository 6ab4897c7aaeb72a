// The orvi executable. Everything but the process-wide signal set-up lives
// in app/startup.
#include <csignal>

#include "app/startup.h"

int main(int argc, char** argv) {
  // Failed writes must come back as errors (EPIPE from a printer command,
  // EFBIG at a file-size limit) so they reach the run-time error report.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  return app::orviMain(argc, argv);
}
