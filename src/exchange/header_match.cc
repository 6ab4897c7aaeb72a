// Header folding and the table of every name a register's columns go by.
#include "exchange/header_match.h"

#include "exchange/columns.h"
#include "exchange/field_labels.h"

namespace exchange {

namespace {

// The letter of code page 437's accented letters (bytes 0x80 to 0xA5) without
// its accent, lower case; 0 for the others of that range.
constexpr char kPlainLetter[0x26] = {
    'c', 'u', 'e', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'i', 'i', 'i', 'a', 'a',  // 80-8F
    'e', 0,   0,   'o', 'o', 'o', 'u', 'u', 'y', 'o', 'u', 0,   0,   0,   0,   'f',  // 90-9F
    'a', 'i', 'o', 'u', 'n', 'n'};                                                   // A0-A5

}  // namespace

std::string foldHeader(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char ch : cp437) {
    auto c = static_cast<unsigned char>(ch);
    if (c == ' ' || c == '_' || c == '.' || c == ':' || c == '(' || c == ')' || c == '\t' ||
        c == 0xFF) {
      continue;
    }
    if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c - 'A' + 'a');
    } else if (c >= 0x80 && c <= 0xA5 && kPlainLetter[c - 0x80] != 0) {
      out += kPlainLetter[c - 0x80];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

HeaderMatcher::HeaderMatcher(std::span<const rules::Field> fields) {
  const std::string labels = foldHeader(kLabelSuffix);
  const std::string dates = "fecha";
  for (const rules::Field& f : fields) {
    std::vector<std::string> names = {foldHeader(f.name)};
    if (const FieldLabels* l = labelsOf(f.name)) {
      for (std::string_view label : l->labels) {
        if (!label.empty()) names.push_back(foldHeader(label));
      }
    }
    for (const std::string& n : names) {
      names_.push_back({n, &f, HeaderMatch::kValue});
      if (f.kind == rules::Kind::kChoice) names_.push_back({n + labels, &f, HeaderMatch::kLabel});
      if (f.kind == rules::Kind::kDate) names_.push_back({n + dates, &f, HeaderMatch::kDate});
    }
  }
}

HeaderMatch HeaderMatcher::match(std::string_view cp437) const {
  const std::string folded = foldHeader(cp437);
  for (const Name& n : names_) {
    if (n.folded == folded) return {n.field, n.kind};
  }
  return {};
}

}  // namespace exchange
