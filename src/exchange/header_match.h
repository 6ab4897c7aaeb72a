// Matching an imported file's header to a register's columns: a header
// names a field by its name or by one of its screen labels, without regard
// to case, accents, blanks, underscores, dots, colons and brackets
// ("Apellido Paterno", "APELLIDO_PATERNO", "apellidoPaterno" are one
// column); the name or a label followed by "texto" is the choice's label
// column ("sexo_texto", "Sexo (texto)"), by "fecha" a date field's column of
// real dates ("fechaIngreso_fecha").
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/value_rules.h"

namespace exchange {

// A header (code page 437 text) as it is compared: lower-case ASCII letters
// without accents, digits and other characters, with no blank, "_", ".",
// ":", "(" or ")".
std::string foldHeader(std::string_view cp437);

struct HeaderMatch {
  enum Kind : uint8_t { kValue, kLabel, kDate };
  const rules::Field* field = nullptr;  // nullptr: no field has this header
  Kind kind = kValue;                   // the field's own column, its labels or its dates
};

class HeaderMatcher {
 public:
  explicit HeaderMatcher(std::span<const rules::Field> fields);
  HeaderMatch match(std::string_view cp437) const;

 private:
  struct Name {
    std::string folded;
    const rules::Field* field;
    HeaderMatch::Kind kind;
  };
  std::vector<Name> names_;
};

}  // namespace exchange
