// Matching an imported file's header to a register's columns: a header
// names a field by its name or by one of its screen labels, without regard
// to case, accents, blanks, underscores, dots and colons ("Apellido
// Paterno", "APELLIDO_PATERNO", "apellidoPaterno" are one column); the
// name or a label followed by "texto" is the choice's label column.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/value_rules.h"

namespace exchange {

// A header (code page 437 text) as it is compared: lower-case ASCII letters
// without accents, digits and other characters, with no blank, "_", "."
// or ":".
std::string foldHeader(std::string_view cp437);

struct HeaderMatch {
  const rules::Field* field = nullptr;  // nullptr: no field has this header
  bool label = false;                   // the choice's label column
};

class HeaderMatcher {
 public:
  explicit HeaderMatcher(std::span<const rules::Field> fields);
  HeaderMatch match(std::string_view cp437) const;

 private:
  struct Name {
    std::string folded;
    const rules::Field* field;
    bool label;
  };
  std::vector<Name> names_;
};

}  // namespace exchange
