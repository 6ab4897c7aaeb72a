// Key script parser: plain bytes typed as themselves, line ends ignored, and
// the {...} items for special keys, shots, waits and quitting.
#include "platform/key_script.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/keyboard.h"

namespace platform {

namespace {

struct NamedKey {
  std::string_view name;
  bool extended;
  uint8_t code;
};

constexpr std::array<NamedKey, 24> kNamedKeys{{
    {"Enter", false, keys::kEnter},    {"Esc", false, keys::kEsc},
    {"Bksp", false, keys::kBackspace}, {"Tab", false, keys::kTab},
    {"Up", true, keys::kUp},           {"Down", true, keys::kDown},
    {"Left", true, keys::kLeft},       {"Right", true, keys::kRight},
    {"PgUp", true, keys::kPgUp},       {"PgDn", true, keys::kPgDn},
    {"Home", true, keys::kHome},       {"End", true, keys::kEnd},
    {"Ins", true, keys::kIns},         {"Del", true, keys::kDel},
    {"F1", true, keys::kF1},           {"F2", true, keys::kF1 + 1},
    {"F3", true, keys::kF1 + 2},       {"F4", true, keys::kF1 + 3},
    {"F5", true, keys::kF1 + 4},       {"F6", true, keys::kF1 + 5},
    {"F7", true, keys::kF1 + 6},       {"F8", true, keys::kF1 + 7},
    {"F9", true, keys::kF1 + 8},       {"F10", true, keys::kF1 + 9},
}};

// Decimal digits only, no sign, at most `max`.
bool parseNumber(std::string_view s, uint64_t max, uint64_t& value) {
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
  if (body.size() <= word.size() || body.substr(0, word.size()) != word ||
      body[word.size()] != ' ') {
    return false;
  }
  arg = body.substr(word.size());
  while (!arg.empty() && arg.front() == ' ') arg.remove_prefix(1);
  return true;
}

}  // namespace

bool validShotName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name.front() == '.') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

bool parseKeyScript(std::string_view text, KeyScript& out, std::string& error,
                    std::string_view fileName) {
  KeyScript script;
  size_t line = 1;
  size_t lineStart = 0;
  auto fail = [&](size_t pos, const std::string& what) {
    error = std::string(fileName) + ":" + std::to_string(line) + ":" +
            std::to_string(pos - lineStart + 1) + ": " + what;
    return false;
  };
  auto key = [&](uint8_t b) {
    KeyScript::Item item;
    item.byte = b;
    script.items.push_back(item);
  };

  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n') {
      ++line;
      lineStart = i + 1;
      continue;
    }
    if (c == '\r') continue;
    if (c != '{') {
      key(static_cast<uint8_t>(c));
      continue;
    }
    // An item runs to the next '}' on the same line.
    size_t close = i + 1;
    while (close < text.size() && text[close] != '}' && text[close] != '\n' &&
           text[close] != '\r') {
      ++close;
    }
    if (close >= text.size() || text[close] != '}') return fail(i, "unclosed {");
    std::string_view body = text.substr(i + 1, close - i - 1);
    // Built by appending: GCC 12 at -O3 warns falsely on "{" + std::string.
    std::string shown(1, '{');
    shown.append(body);
    shown += '}';
    std::string_view arg;
    bool done = false;
    for (const NamedKey& k : kNamedKeys) {
      if (body == k.name) {
        if (k.extended) key(keys::kExtended);
        key(k.code);
        done = true;
        break;
      }
    }
    if (done) {
    } else if (body == "quit") {
      KeyScript::Item item;
      item.kind = KeyScript::Item::kQuit;
      script.items.push_back(item);
    } else if (!body.empty() && body.front() == '#') {
      uint64_t n = 0;
      if (!parseNumber(body.substr(1), 255, n)) return fail(i, "byte out of range " + shown);
      key(static_cast<uint8_t>(n));
    } else if (splitArgument(body, "wait", arg) || body == "wait") {
      uint64_t ms = 0;
      if (!parseNumber(arg, UINT32_MAX, ms)) return fail(i, "invalid wait " + shown);
      KeyScript::Item item;
      item.kind = KeyScript::Item::kWait;
      item.ms = static_cast<uint32_t>(ms);
      script.items.push_back(item);
    } else if (splitArgument(body, "shot", arg) || body == "shot") {
      if (!validShotName(arg)) return fail(i, "invalid shot name " + shown);
      KeyScript::Item item;
      item.kind = KeyScript::Item::kShot;
      item.name = std::string(arg);
      script.items.push_back(item);
    } else {
      return fail(i, "unknown item " + shown);
    }
    i = close;
  }
  out = std::move(script);
  return true;
}

bool loadKeyScript(const std::string& path, KeyScript& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    error = path + ": read error";
    return false;
  }
  return parseKeyScript(text.str(), out, error, path);
}

}  // namespace platform
