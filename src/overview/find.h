// orvi find: the search of BUSCAR on the command line, over the registers
// read as `orvi export` reads them (beside a running program too).
#pragma once

#include <optional>
#include <string>

#include "exchange/exchange.h"

namespace overview {

struct FindRequest {
  std::string dataDir;
  std::string text;                       // UTF-8, the words as typed
  std::optional<exchange::Register> reg;  // only this register's hits
  bool csv = false;                       // CSV rows instead of text lines
};

// Writes one line (or CSV row after a header) per hit to standard output,
// in the screen's order. Exit codes: 0 hits written, 1 no hit, a register
// that cannot be read or a failed write.
int findPeople(const FindRequest& request);

}  // namespace overview
