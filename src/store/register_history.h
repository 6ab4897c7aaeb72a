// RegisterHistory: one register's words in the history of changes. It turns
// a change of a record (added, removed, changed from one record to another)
// into history lines, naming the record by its key and a change by each
// field that changed, old and new value as UTF-8.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/history.h"
#include "store/value_rules.h"

namespace store {

// The operations as the history names them.
inline constexpr const char* kOpAltas = "ALTAS";
inline constexpr const char* kOpBajas = "BAJAS";
inline constexpr const char* kOpModificaciones = "MODIFICACIONES";
inline constexpr const char* kOpImportacion = "IMPORTACION";
inline constexpr const char* kOpRestauracion = "RESTAURACION";

class RegisterHistory {
 public:
  // Text of the records (CP437) as UTF-8.
  using Encoder = std::string (*)(std::string_view cp437);

  RegisterHistory(History& history, const char* name, std::span<const rules::Field> fields,
                  Encoder toUtf8)
      : history_(history), name_(name), fields_(fields), toUtf8_(toUtf8) {}

  History& history() { return history_; }
  const char* name() const { return name_; }

  // One line: the record `rec` (its key) went through `operation`.
  HistoryLine line(const void* rec, const char* operation, std::string detail = {}) const;
  // One line per field that differs between before and after, as
  // "field: old -> new".
  std::vector<HistoryLine> changes(const void* before, const void* after,
                                   const char* operation = kOpModificaciones) const;
  // The value of a field as a line shows it: a choice as its label (its
  // number when no option has it, blank for none).
  std::string valueOf(const rules::Field& f, const void* rec) const;

 private:
  History& history_;
  const char* name_;
  std::span<const rules::Field> fields_;
  Encoder toUtf8_;
};

}  // namespace store
