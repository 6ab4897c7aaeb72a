// Whole-value checks: a value passes when the field's editor could have left
// it, judged position by position with the same rules the editors use.
#include "store/value_rules.h"

#include <cstdio>
#include <cstring>

#include "store/i18n.h"

namespace rules {

namespace {

using i18n::format;
using i18n::tr;

// Applies the per-position rules of value_rules.h to whole values, and writes values into a
// record's bytes. checkValue picks the checker by the field's kind; an empty string means the
// value is accepted, anything else is the reason to show, naming the first character that failed,
// counted from 1. Checking and storing are separate steps: setText and setChoice do not apply
// these rules, so a caller that needs them kept runs the check first.
std::string position(std::size_t i) {
  return format(tr("character %zu"), i + 1);
}

// The lead byte carries the top bits and each byte after it six more, so U+20AC becomes E2 82 AC.
std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::string checkMatricula(std::string_view v) {
  auto form = [] {
    return std::string(tr("a matricula is two digits, 1 or 2, H, 1 or 2 and three digits"));
  };
  if (v.size() != kMatriculaLength) {
    return form() + format(tr(" (8 characters, not %zu)"), v.size());
  }
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!matriculaAccepts(static_cast<int>(i) + 1, static_cast<uint8_t>(v[i]))) {
      return form() + format(tr(" (%s does not fit)"), position(i));
    }
  }
  return {};
}

std::string checkRfc(std::string_view v, Letters letters) {
  auto form = [letters] {
    return std::string(letters == Letters::kEs
                           ? tr("an R.F.C. is four capital letters (N tilde and & among them), a "
                                "date as yymmdd (month 01 to 12, day 01 to 31) and three capital "
                                "letters or digits")
                           : tr("an R.F.C. is four capital letters, a date as yymmdd (month 01 to "
                                "12, day 01 to 31) and three capital letters or digits"));
  };
  // The length is settled first because rfcAccepts gets v itself as the positions already filled:
  // position 8 looks back at v[6] and position 10 at v[8]. Going from left to right, that digit
  // has already passed. In month 13 the 1 passes and the 3 is refused, as character 8.
  if (v.size() != kRfcLength) return form() + format(tr(" (13 characters, not %zu)"), v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    auto c = static_cast<uint8_t>(v[i]);
    if (!rfcAccepts(static_cast<int>(i) + 1, c, v.data(), letters))
      return form() + format(tr(" (%s does not fit)"), position(i));
    // rfcAccepts also takes small letters, which the editor turns into capitals as they are typed.
    // Nothing converts a whole value here, so a letter that rfcCapital would change is refused.
    if (rfcCapital(c) != static_cast<char>(c))
      return format(tr("the letters of an R.F.C. are capitals (%s)"), position(i));
  }
  return {};
}

// The date editor writes 8 positions: what was typed from the start, each
// slash placed as soon as the digits before it are in, blanks after.
std::string checkDate(std::string_view v) {
  if (v.empty()) return {};
  auto form = [] {
    return std::string(
        tr("a date is dd/mm/yy (day 01 to 31, month 01 to 12), blanks for the digits not typed, "
           "or empty"));
  };
  if (v.size() != kDateLength) return form() + format(tr(" (8 characters, not %zu)"), v.size());
  std::size_t typed = 0;
  while (typed < v.size() && v[typed] != ' ') ++typed;
  // From the first blank on, only blanks may follow; eight blanks pass, with typed at 0.
  for (std::size_t i = typed; i < v.size(); ++i) {
    if (v[i] != ' ') return form() + format(tr(" (%s follows a blank)"), position(i));
  }
  // "12/" and five blanks pass, but "12" and six blanks do not: typed is 2, and position 3 is a
  // slash the editor would have placed.
  if (isDateSlash(static_cast<int>(typed) + 1))
    return form() + tr(" (the slash after the digits is missing)");
  // Only the typed part is judged, since dateAccepts takes no blank at any position.
  for (std::size_t i = 0; i < typed; ++i) {
    if (!dateAccepts(static_cast<int>(i) + 1, static_cast<uint8_t>(v[i]), v.data())) {
      return form() + format(tr(" (%s does not fit)"), position(i));
    }
  }
  return {};
}

std::string checkFreeText(CharClass cls, const Field& f, std::string_view v, Letters letters) {
  if (v.size() > f.maxLen) {
    return format(tr("at most %zu characters, not %zu"), f.maxLen, v.size());
  }
  for (std::size_t i = 0; i < v.size(); ++i) {
    auto c = static_cast<uint8_t>(v[i]);
    if (inClass(cls, c, letters)) continue;
    // Comes before the general messages so that a letter refused only because of the letters
    // setting is reported as such. Digit fields are left out, as no setting makes them take
    // letters.
    if (cls != CharClass::kDigits && letters == Letters::kAscii && isLetter(c, Letters::kEs)) {
      return format(tr("%s is a Spanish letter, taken only with letters = es in orvi.conf"),
                    position(i));
    }
    switch (cls) {
      case CharClass::kLetters:
        return format(tr("only letters and blanks (%s is not)"), position(i));
      case CharClass::kText:
        return format(tr("only letters, digits, blanks, \"/\", \"-\" and \".\" (%s is not)"),
                      position(i));
      case CharClass::kDigits:
        return format(tr("only digits (%s is not)"), position(i));
    }
  }
  return {};
}

}  // namespace

std::string checkValue(const Field& field, std::string_view value, Letters letters) {
  switch (field.kind) {
    case Kind::kMatricula:
      return checkMatricula(value);
    case Kind::kRfc:
      return checkRfc(value, letters);
    case Kind::kDate:
      return checkDate(value);
    case Kind::kLetters:
      return checkFreeText(CharClass::kLetters, field, value, letters);
    case Kind::kText:
      return checkFreeText(CharClass::kText, field, value, letters);
    case Kind::kDigits:
      return checkFreeText(CharClass::kDigits, field, value, letters);
    case Kind::kChoice: {
      uint8_t ignored;
      return checkChoice(field, value, ignored);
    }
  }
  // Reached only by a kind without a case above, which then counts as accepted; a new Kind needs
  // its own case.
  return {};
}

std::string checkChoice(const Field& field, std::string_view text, uint8_t& out) {
  auto form = [&] { return format(tr("a number from 0 (none chosen) to %zu"), field.maxLen); };
  unsigned n = 0;
  // Three digits are enough for a byte and keep n at 999 or less, so the sum below cannot
  // overflow. An empty text skips the loop and gives 0; "007" gives 7.
  if (text.size() > 3) return form();
  for (char c : text) {
    if (!isDigit(static_cast<uint8_t>(c))) return form();
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  if (n > field.maxLen) return form();
  // Written only on success; after a refusal the caller's variable keeps its old value.
  out = static_cast<uint8_t>(n);
  return {};
}

std::string outsideCodePage(char32_t c) {
  if (c == U'\u00C1' || c == U'\u00CD' || c == U'\u00D3' || c == U'\u00DA') {
    return format(tr("%s cannot be stored: the data files' code page 437 has no capital A, I, O "
                     "or U with an acute accent; write the capital without it"),
                  utf8(c));
  }
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  return format(tr("%s %s is outside code page 437, the data files' code"), std::string(code),
                utf8(c));
}

// Cuts at the field's capacity, not at maxLen, and fills the rest with zeros so that nothing of a
// longer earlier value stays in the record. With capacity 8, "AB" is stored as 2, A, B and six
// zeros. The capacity must fit the length byte, so at most 255.
void setText(const Field& f, void* rec, std::string_view value) {
  auto* p = static_cast<unsigned char*>(rec) + f.offset;
  std::size_t n = value.size() > f.capacity ? f.capacity : value.size();
  p[0] = static_cast<unsigned char>(n);
  std::memcpy(p + 1, value.data(), n);
  std::memset(p + 1 + n, 0, f.capacity - n);
}

void setChoice(const Field& f, void* rec, uint8_t value) {
  static_cast<unsigned char*>(rec)[f.offset] = value;
}

}  // namespace rules
