// The columns of an exported register: one per field in the record's order,
// and after each choice field its label column, named FIELD_texto.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "store/value_rules.h"

namespace exchange {

inline constexpr std::string_view kLabelSuffix = "_texto";

struct Column {
  const rules::Field* field;
  bool label;  // the choice's label column
  std::string name;
};

inline std::vector<Column> columnsOf(std::span<const rules::Field> fields) {
  std::vector<Column> cols;
  for (const rules::Field& f : fields) {
    cols.push_back({&f, false, std::string(f.name)});
    if (f.kind == rules::Kind::kChoice) {
      cols.push_back({&f, true, std::string(f.name) + std::string(kLabelSuffix)});
    }
  }
  return cols;
}

// A choice's label, or nothing for 0 and values no option has.
inline std::string_view choiceLabel(const rules::Field& f, uint8_t value) {
  return value >= 1 && value <= f.labels.size() ? f.labels[value - 1u] : std::string_view();
}

}  // namespace exchange
