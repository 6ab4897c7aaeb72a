// What a field may hold: the value rules the field editors apply key by key
// and the import applies to whole values, written once here. Pure functions
// over CP437 bytes; they sit below the screen kit so that the import can use
// them without any drawing. Also the description of a record's fields
// (name, rule, place in the record) that the registers give the import.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rules {

// Which letters the letter fields take (setting `letters` in orvi.conf):
// kAscii A-Z and a-z; kEs (the default) also the Spanish letters code page
// 437 holds, and in the R.F.C.'s letter positions also N tilde and "&".
enum class Letters : uint8_t { kAscii, kEs };
inline constexpr Letters kDefaultLetters = Letters::kEs;

// The Spanish letters of code page 437: a, e, i, o, u acute, u diaeresis,
// n tilde, capital N tilde, E acute, U diaeresis.
inline constexpr std::string_view kSpanishLetters = "\xA0\x82\xA1\xA2\xA3\x81\xA4\xA5\x90\x9A";

constexpr bool isAsciiLetter(uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool isDigit(uint8_t c) {
  return c >= '0' && c <= '9';
}
// Each byte's letter kind, looked up rather than searched for (the import
// asks for every character of every value): 1 an ASCII letter, 2 a Spanish one.
struct LetterTable {
  uint8_t kind[256] = {};
  constexpr LetterTable() {
    for (int c = 0; c < 256; ++c) kind[c] = isAsciiLetter(static_cast<uint8_t>(c)) ? 1 : 0;
    for (char c : kSpanishLetters) kind[static_cast<uint8_t>(c)] = 2;
  }
};
inline constexpr LetterTable kLetterTable{};
constexpr bool isLetter(uint8_t c, Letters letters) {
  uint8_t k = kLetterTable.kind[c];
  return k == 1 || (k == 2 && letters == Letters::kEs);
}

// The accented Latin letters of code page 437 (bytes 128 to 154 and 160 to
// 165), which a letter field may or may not take.
constexpr bool isAccentedLetter(uint8_t c) {
  return (c >= 128 && c <= 154) || (c >= 160 && c <= 165);
}

// The three free-text classes: letters and blank; letters, digits, blank,
// "/", "-", "."; digits.
enum class CharClass : uint8_t { kLetters, kText, kDigits };
constexpr bool inClass(CharClass cls, uint8_t c, Letters letters) {
  switch (cls) {
    case CharClass::kLetters:
      return isLetter(c, letters) || c == ' ';
    case CharClass::kText:
      return isLetter(c, letters) || isDigit(c) || c == ' ' || c == '/' || c == '-' || c == '.';
    case CharClass::kDigits:
      return isDigit(c);
  }
  return false;
}

// The matricula: 8 positions (1-based), two digits, "1" or "2", the "H" the
// editor places itself, "1" or "2", three digits.
inline constexpr int kMatriculaLength = 8;
inline constexpr int kMatriculaHPosition = 4;
constexpr bool matriculaAccepts(int pos, uint8_t c) {
  switch (pos) {
    case 1:
    case 2:
    case 6:
    case 7:
    case 8:
      return isDigit(c);
    case 3:
    case 5:
      return c == '1' || c == '2';
    case kMatriculaHPosition:
      return c == 'H';
    default:
      return false;
  }
}

// The R.F.C.: 13 positions, four letters, year, month 01-12, day 01-31, three
// letters or digits; letters in capitals (the editor turns typed ones into
// capitals with rfcCapital). `filled` holds the positions before pos.
inline constexpr int kRfcLength = 13;
constexpr bool inRange(uint8_t c, char lo, char hi) {
  return c >= lo && c <= hi;
}
// The second digit of a day 01 to 31, after its first digit `tens`.
constexpr bool dayUnitsAccepts(char tens, uint8_t c) {
  if (tens == '0') return inRange(c, '1', '9');
  if (tens == '3') return inRange(c, '0', '1');
  return isDigit(c);
}
constexpr uint8_t kSmallNTilde = 0xA4, kCapitalNTilde = 0xA5;
constexpr char rfcCapital(uint8_t c) {
  if (c == kSmallNTilde) return static_cast<char>(kCapitalNTilde);
  return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}
// The R.F.C.'s letter positions (1 to 4): A to Z, with kEs also N tilde and
// "&", which real ones hold; small letters as typed, before rfcCapital.
constexpr bool isRfcLetter(uint8_t c, Letters letters) {
  return isAsciiLetter(c) ||
         (letters == Letters::kEs && (c == kSmallNTilde || c == kCapitalNTilde || c == '&'));
}
constexpr bool rfcAccepts(int pos, uint8_t c, const char* filled, Letters letters) {
  switch (pos) {
    case 1:
    case 2:
    case 3:
    case 4:
      return isRfcLetter(c, letters);
    case 5:
    case 6:
      return isDigit(c);
    case 7:
      return inRange(c, '0', '1');
    case 8:
      return filled[6] == '1' ? inRange(c, '0', '2') : inRange(c, '1', '9');
    case 9:
      return inRange(c, '0', '3');
    case 10:
      return dayUnitsAccepts(filled[8], c);
    case 11:
    case 12:
    case 13:
      return isAsciiLetter(c) || isDigit(c);
    default:
      return false;
  }
}

// The date: dd/mm/yy in 8 positions; 3 and 6 are the slashes the editor
// places itself. `filled` holds the positions before pos.
inline constexpr int kDateLength = 8;
constexpr bool isDateSlash(int pos) {
  return pos == 3 || pos == 6;
}
constexpr bool dateAccepts(int pos, uint8_t c, const char* filled) {
  switch (pos) {
    case 1:
      return inRange(c, '0', '3');
    case 2:
      return dayUnitsAccepts(filled[0], c);
    case 3:
    case 6:
      return c == '/';
    case 4:
      return inRange(c, '0', '1');
    case 5:
      return filled[3] == '0' ? inRange(c, '1', '9') : inRange(c, '0', '2');
    case 7:
    case 8:
      return isDigit(c);
    default:
      return false;
  }
}

// --- Whole values ------------------------------------------------------------

// What a field of a record holds, for the import's checks.
enum class Kind : uint8_t { kMatricula, kRfc, kDate, kLetters, kText, kDigits, kChoice };

// One field of a record type: its name as in the record layout, its rule, its
// place, its ShortString capacity (0 for a choice byte), and the most
// characters the screens store in it (for a choice, the number of options,
// whose labels are `labels`, value 1 first).
struct Field {
  std::string_view name;
  Kind kind;
  std::size_t offset;
  std::size_t capacity;
  std::size_t maxLen;
  std::span<const std::string_view> labels = {};
};

// The reason a whole value (CP437 bytes) could not have come from the
// field's editor, or an empty string when it could. A choice is checked as
// its number with checkChoice.
std::string checkValue(const Field& field, std::string_view value, Letters letters);
// A choice: a number from 0 (none chosen) to the number of options; an empty
// text counts as 0. On success `out` holds the number.
std::string checkChoice(const Field& field, std::string_view text, uint8_t& out);

// Why a character of the Unicode text cannot be stored: the data files hold
// code page 437 only, which lacks the capitals A, I, O, U with an acute.
std::string outsideCodePage(char32_t c);

// The field's bytes in a record: its ShortString's length byte and characters,
// or its choice byte.
inline std::string_view textOf(const Field& f, const void* rec) {
  const auto* p = static_cast<const unsigned char*>(rec) + f.offset;
  std::size_t n = p[0] > f.capacity ? f.capacity : p[0];
  return std::string_view(reinterpret_cast<const char*>(p + 1), n);
}
inline uint8_t choiceOf(const Field& f, const void* rec) {
  return static_cast<const unsigned char*>(rec)[f.offset];
}
void setText(const Field& f, void* rec, std::string_view value);
void setChoice(const Field& f, void* rec, uint8_t value);

// The field named `name` in `fields`, or nullptr.
constexpr const Field* findField(std::span<const Field> fields, std::string_view name) {
  for (const Field& f : fields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}
// The most characters the screens store in the field named `name`.
// (A loop of its own: GCC's sanitizer builds do not take a pointer test in a
// constant expression.)
constexpr std::size_t maxLenOf(std::span<const Field> fields, std::string_view name) {
  for (const Field& f : fields) {
    if (f.name == name) return f.maxLen;
  }
  return 0;
}

}  // namespace rules

// A text field of Rec named as its member, and a choice field with its labels.
#define ORVI_TEXT_FIELD(Rec, member, kind, maxLen)                                 \
  rules::Field {                                                                   \
#member, kind, offsetof(Rec, member), decltype(Rec::member)::kCapacity, maxLen \
  }
#define ORVI_CHOICE_FIELD(Rec, member, labels)                                         \
  rules::Field {                                                                       \
#member, rules::Kind::kChoice, offsetof(Rec, member), 0, std::size(labels), labels \
  }
