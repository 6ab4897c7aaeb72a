// The keys met so far in an imported file, each with the line (or row) it
// was on. A matricula has 400,000 possible values, so its keys take one
// fixed table of lines, whatever the file's length; an R.F.C. goes to the
// hash set.
#pragma once

#include <memory>
#include <string_view>

#include "exchange/key_set.h"
#include "store/value_rules.h"

namespace exchange {

class FileKeys {
 public:
  static constexpr std::size_t kMatriculas = 400000;

  explicit FileKeys(rules::Kind kind) : matricula_(kind == rules::Kind::kMatricula) {}

  // As KeySet::insert; a matricula must have passed its rule.
  bool insert(std::string_view key, unsigned line, unsigned& first) {
    if (!matricula_) return set_.insert(key, line, first);
    if (!lines_) lines_ = std::make_unique<unsigned[]>(kMatriculas);
    unsigned& at = lines_[indexOf(key)];
    if (at != 0) {
      first = at;
      return false;
    }
    at = line;
    return true;
  }

  // Two digits, 1 or 2, H, 1 or 2, three digits: 100 * 2 * 2 * 1000 values.
  static std::size_t indexOf(std::string_view m) {
    auto d = [&](std::size_t i) { return static_cast<std::size_t>(m[i] - '0'); };
    return (((d(0) * 10 + d(1)) * 2 + (d(2) - 1)) * 2 + (d(4) - 1)) * 1000 + d(5) * 100 +
           d(6) * 10 + d(7);
  }

 private:
  bool matricula_;
  std::unique_ptr<unsigned[]> lines_;  // 0: not met
  KeySet set_;
};

}  // namespace exchange
