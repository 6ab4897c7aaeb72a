// The columns of an exported register: one per field in the record's order,
// after each choice field its label column (FIELD_texto) and, in the
// spreadsheets, after each date field a column of real dates (FIELD_fecha).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "store/value_rules.h"

namespace exchange {

inline constexpr std::string_view kLabelSuffix = "_texto";
inline constexpr std::string_view kDateSuffix = "_fecha";
// The same in a header of labels: "Sexo (texto)".
inline constexpr std::string_view kLabelHeadingSuffix = " (texto)";
inline constexpr std::string_view kDateHeadingSuffix = " (fecha)";

struct Column {
  const rules::Field* field;
  bool label;  // the choice's label column
  std::string name;
  bool date = false;         // the date field's real date
  std::string heading = {};  // the field's label (UTF-8), when the header shows labels
};

// labels: the fields' labels in their order, for the headings (may be empty).
inline std::vector<Column> columnsOf(std::span<const rules::Field> fields, bool withDates = false,
                                     std::span<const std::string_view> labels = {}) {
  std::vector<Column> cols;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const rules::Field& f = fields[i];
    std::string heading = i < labels.size() ? std::string(labels[i]) : std::string();
    cols.push_back({&f, false, std::string(f.name), false, heading});
    if (f.kind == rules::Kind::kChoice) {
      cols.push_back({&f, true, std::string(f.name) + std::string(kLabelSuffix), false,
                      heading + std::string(kLabelHeadingSuffix)});
    }
    if (withDates && f.kind == rules::Kind::kDate) {
      cols.push_back({&f, false, std::string(f.name) + std::string(kDateSuffix), true,
                      heading + std::string(kDateHeadingSuffix)});
    }
  }
  return cols;
}

// A choice's label, or nothing for 0 and values no option has.
inline std::string_view choiceLabel(const rules::Field& f, uint8_t value) {
  return value >= 1 && value <= f.labels.size() ? f.labels[value - 1u] : std::string_view();
}

// The day a stored date (dd/mm/yy) names: false for an empty or partly
// typed date and for a day the calendar does not have. Two-digit years
// follow the spreadsheets' rule: 00 to 29 are 2000 to 2029, 30 to 99 are
// 1930 to 1999.
struct Day {
  int year, month, day;
};
inline bool dayOf(std::string_view text, Day& out) {
  if (text.size() != 8 || text[2] != '/' || text[5] != '/') return false;
  int v[3];
  for (int k = 0; k < 3; ++k) {
    char a = text[3 * k], b = text[3 * k + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return false;
    v[k] = (a - '0') * 10 + (b - '0');
  }
  const int year = v[2] < 30 ? 2000 + v[2] : 1900 + v[2];
  static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  if (v[1] < 1 || v[1] > 12 || v[0] < 1) return false;
  if (v[0] > kDays[v[1] - 1] || (v[1] == 2 && v[0] == 29 && !leap)) return false;
  out = Day{year, v[1], v[0]};
  return true;
}

}  // namespace exchange
