// Key script parser: plain bytes typed as themselves, line ends ignored, and
// the {...} items for special keys, shots, waits and quitting.
#include "platform/key_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/keyboard.h"

namespace platform {

namespace {

// Turns script bytes into one string of typed bytes plus marks that say where shots, waits and the
// quit fall between them. Both entry points drive the same Parser, one with the whole text and one
// with chunks read from a file. feed() must be followed by finish(), which catches an item left
// open at the end. The result is built in a local KeyScript and moved to the caller only on
// success, so a fault leaves the caller's script as it was. items() merges keys and marks back
// into one sequence.
struct NamedKey {
  std::string_view name;
  bool extended;
  uint8_t code;
};

// Names match exactly, case included. The array size must equal the number of rows: a spare row
// would have an empty name, so {} would match it and type a 0 byte.
constexpr std::array<NamedKey, 25> kNamedKeys{{
    {"Enter", false, keys::kEnter},
    {"Esc", false, keys::kEsc},
    {"Bksp", false, keys::kBackspace},
    {"Tab", false, keys::kTab},
    {"Shift+Tab", true, keys::kShiftTab},
    {"Up", true, keys::kUp},
    {"Down", true, keys::kDown},
    {"Left", true, keys::kLeft},
    {"Right", true, keys::kRight},
    {"PgUp", true, keys::kPgUp},
    {"PgDn", true, keys::kPgDn},
    {"Home", true, keys::kHome},
    {"End", true, keys::kEnd},
    {"Ins", true, keys::kIns},
    {"Del", true, keys::kDel},
    {"F1", true, keys::kF1},
    {"F2", true, keys::kF1 + 1},
    {"F3", true, keys::kF1 + 2},
    {"F4", true, keys::kF1 + 3},
    {"F5", true, keys::kF1 + 4},
    {"F6", true, keys::kF1 + 5},
    {"F7", true, keys::kF1 + 6},
    {"F8", true, keys::kF1 + 7},
    {"F9", true, keys::kF1 + 8},
    {"F10", true, keys::kF1 + 9},
}};

// Decimal digits only, no sign, at most `max`.
bool parseNumber(std::string_view s, uint64_t max, uint64_t& value) {
  // Twelve digits keep v below 10^12, so the loop cannot overflow and the range check after it can
  // be relied on. Leading zeros count towards the twelve.
  if (s.empty() || s.size() > 12) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > max) return false;
  value = v;
  return true;
}

// Splits "word rest" at the first blank; rest has its leading blanks dropped.
bool splitArgument(std::string_view body, std::string_view word, std::string_view& arg) {
  // The size test comes first so that body[word.size()] is in range. A bare "wait" therefore fails
  // here, and finishItem() tests for it separately.
  if (body.size() <= word.size() || body.substr(0, word.size()) != word ||
      body[word.size()] != ' ') {
    return false;
  }
  // arg is a view into body, valid only as long as the text behind body is unchanged.
  arg = body.substr(word.size());
  while (!arg.empty() && arg.front() == ' ') arg.remove_prefix(1);
  return true;
}

}  // namespace

bool validShotName(std::string_view name) {
  // With no leading dot and no '/' accepted below, a name is a single path component and cannot be
  // "." or "..".
  if (name.empty() || name.size() > 200 || name.front() == '.') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

namespace {

// How much of a refused item an error quotes, so that a huge bad item gives
// a short line.
constexpr std::size_t kQuotedBytes = 40;

// "{body}" for a message: at most kQuotedBytes of the body, bytes outside
// printable ASCII (and the backslash) as \xNN.
std::string quoteItem(std::string_view body) {
  std::string shown(1, '{');
  std::string_view head = body.substr(0, kQuotedBytes);
  for (char c : head) {
    // Plain char may be signed, and a negative value would index kHex out of bounds. Byte 0xE9
    // gives digits 14 and 9, shown as \xe9.
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f && u != '\\') {
      shown += c;
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      shown += "\\x";
      shown += kHex[u >> 4];
      shown += kHex[u & 15];
    }
  }
  if (head.size() < body.size()) shown += "...";
  shown += '}';
  return shown;
}

// Parses a script handed over in pieces of any size: plain bytes go straight
// into the compact form; only an item being read is held, and an item ends
// at its line's end.
class Parser {
 public:
  Parser(KeyScript& out, std::string& error, std::string_view fileName)
      : out_(out), error_(error), fileName_(fileName) {}

  bool feed(std::string_view chunk) {
    // All state between bytes lives in members, so an item such as {Enter} may be split across two
    // chunks.
    for (char c : chunk) {
      ++column_;
      if (inItem_) {
        if (c == '}') {
          inItem_ = false;
          if (!finishItem()) return false;
          // Cleared only after finishItem(), which works on views into body_.
          body_.clear();
        } else if (c == '\n' || c == '\r') {
          // Since no item crosses a line end, line_ needs no counting inside one.
          return fail("unclosed {");
        } else {
          body_ += c;
        }
        continue;
      }
      if (c == '\n') {
        // Only '\n' advances the line, so a CR LF pair counts once.
        ++line_;
        column_ = 0;
      } else if (c == '{') {
        inItem_ = true;
        itemLine_ = line_;
        itemColumn_ = column_;
      } else if (c != '\r') {
        // A '}' outside an item is typed as itself; a literal '{' has to be written {#123}.
        out_.keys += c;
      }
    }
    return true;
  }

  // feed() cannot report this at the end of a chunk, because the next chunk may still close the
  // item.
  bool finish() { return !inItem_ || fail("unclosed {"); }

 private:
  bool fail(const std::string& what) {
    // The position is that of the item's opening brace, not of the byte where the fault showed.
    error_ = std::string(fileName_) + ":" + std::to_string(itemLine_) + ":" +
             std::to_string(itemColumn_) + ": " + what;
    return false;
  }

  void mark(KeyScript::Item::Kind kind, uint32_t arg) {
    // The current key count is the position: "a{shot x}b" gives keys "ab" and a mark at 1. Marks
    // are thus stored with ascending `at`, which items() relies on.
    out_.marks.push_back({out_.keys.size(), arg, kind});
  }

  bool finishItem() {
    std::string_view body = body_;
    for (const NamedKey& k : kNamedKeys) {
      if (body == k.name) {
        // Both bytes are appended together, so no mark can fall between them: {Up} adds 0, then
        // 72.
        if (k.extended) out_.keys += static_cast<char>(keys::kExtended);
        out_.keys += static_cast<char>(k.code);
        return true;
      }
    }
    std::string_view arg;
    if (body == "quit") {
      mark(KeyScript::Item::kQuit, 0);
    } else if (!body.empty() && body.front() == '#') {
      uint64_t n = 0;
      if (!parseNumber(body.substr(1), 255, n)) return fail("byte out of range " + quoteItem(body));
      out_.keys += static_cast<char>(n);
    } else if (splitArgument(body, "wait", arg) || body == "wait") {
      uint64_t ms = 0;
      // A bare {wait} leaves arg empty, which parseNumber() refuses, so it is reported as an
      // invalid wait and not as an unknown item. The limit makes the cast below lossless.
      if (!parseNumber(arg, UINT32_MAX, ms)) return fail("invalid wait " + quoteItem(body));
      mark(KeyScript::Item::kWait, static_cast<uint32_t>(ms));
    } else if (splitArgument(body, "shot", arg) || body == "shot") {
      if (!validShotName(arg)) return fail("invalid shot name " + quoteItem(body));
      // The index must be taken before the name is appended: the first shot gets 0.
      mark(KeyScript::Item::kShot, static_cast<uint32_t>(out_.shotNames.size()));
      out_.shotNames.emplace_back(arg);
    } else {
      return fail("unknown item " + quoteItem(body));
    }
    return true;
  }

  KeyScript& out_;
  std::string& error_;
  std::string_view fileName_;
  std::size_t line_ = 1;
  std::size_t column_ = 0;  // of the byte just read, 1-based
  bool inItem_ = false;
  std::string body_;
  std::size_t itemLine_ = 0;
  std::size_t itemColumn_ = 0;
};

}  // namespace

std::vector<KeyScript::Item> KeyScript::items() const {
  std::vector<Item> out;
  std::size_t m = 0;
  // Runs one step past the last key to pick up marks placed after it.
  for (std::size_t k = 0; k <= keys.size(); ++k) {
    for (; m < marks.size() && marks[m].at == k; ++m) {
      Item item;
      item.kind = marks[m].kind;
      if (item.kind == Item::kWait) item.ms = marks[m].arg;
      if (item.kind == Item::kShot) item.name = shotNames[marks[m].arg];
      out.push_back(item);
    }
    if (k < keys.size()) out.push_back(Item{Item::kKey, static_cast<uint8_t>(keys[k]), 0, ""});
  }
  return out;
}

bool parseKeyScript(std::string_view text, KeyScript& out, std::string& error,
                    std::string_view fileName) {
  KeyScript script;
  Parser parser(script, error, fileName);
  if (!parser.feed(text) || !parser.finish()) return false;
  out = std::move(script);
  return true;
}

bool loadKeyScript(const std::string& path, KeyScript& out, std::string& error) {
  auto refuse = [&](int err) {
    error = path + ": " + std::strerror(err);
    return false;
  };
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return refuse(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    // fstat() succeeds on a directory and sets no errno, so the reason is supplied here, and read
    // before close() can change errno.
    int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    return refuse(err);
  }
  KeyScript script;
  // A script types at most one key per byte: one allocation for the keys.
  if (S_ISREG(st.st_mode)) script.keys.reserve(static_cast<std::size_t>(st.st_size));
  Parser parser(script, error, path);
  std::vector<char> chunk(64 * 1024);
  for (;;) {
    ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, as close() may overwrite errno.
      int err = errno;
      ::close(fd);
      return refuse(err);
    }
    if (n == 0) break;
    if (!parser.feed(std::string_view(chunk.data(), static_cast<std::size_t>(n)))) {
      ::close(fd);
      // The parser has already set error, with its position.
      return false;
    }
  }
  ::close(fd);
  if (!parser.finish()) return false;
  out = std::move(script);
  return true;
}

}  // namespace platform
