// The words of a register's history lines.
#include "store/register_history.h"

namespace store {

std::string RegisterHistory::valueOf(const rules::Field& f, const void* rec) const {
  if (f.kind != rules::Kind::kChoice) return historyValue(toUtf8_(rules::textOf(f, rec)));
  const uint8_t v = rules::choiceOf(f, rec);
  if (v == 0) return {};
  // Stored choices count from 1: with three labels, 3 shows labels[2], while 4 falls through and
  // shows as "4".
  if (v <= f.labels.size()) return historyValue(f.labels[v - 1u]);
  return std::to_string(v);
}

HistoryLine RegisterHistory::line(const void* rec, const char* operation,
                                  std::string detail) const {
  HistoryLine l;
  l.reg = name_;
  // The key is the first field in the table, so fields_ must not be empty.
  l.key = valueOf(fields_.front(), rec);
  l.operation = operation;
  l.detail = std::move(detail);
  return l;
}

std::vector<HistoryLine> RegisterHistory::changes(const void* before, const void* after,
                                                  const char* operation) const {
  std::vector<HistoryLine> lines;
  for (const rules::Field& f : fields_) {
    std::string was = valueOf(f, before);
    std::string now = valueOf(f, after);
    // Values are compared as the text a line would show, so bytes that differ but read the same
    // leave no line.
    if (was == now) continue;
    // The key is read from after, so if the key field itself differs, every line carries the new
    // key.
    lines.push_back(line(after, operation, std::string(f.name) + ": " + was + " -> " + now));
  }
  return lines;
}

}  // namespace store
