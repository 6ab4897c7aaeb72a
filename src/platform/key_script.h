// Key scripts: the text a headless run types from, parsed into keys, shots,
// waits and quit requests before the program starts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct KeyScript {
  struct Item {
    enum Kind : uint8_t { kKey, kShot, kWait, kQuit };
    Kind kind = kKey;
    uint8_t byte = 0;  // kKey
    uint32_t ms = 0;   // kWait
    std::string name;  // kShot: file name without ".png"
    bool operator==(const Item&) const = default;
  };
  // The script is kept compact, about a byte per typed key: the typed bytes
  // in order, and each shot, wait or quit as a mark placed before the key
  // keys[at] (at == keys.size(): after the last key).
  struct Mark {
    uint64_t at = 0;
    uint32_t arg = 0;  // kWait: the milliseconds; kShot: index into shotNames
    Item::Kind kind = Item::kWait;
  };
  std::string keys;
  std::vector<Mark> marks;
  std::vector<std::string> shotNames;

  // Every item in script order (for tests and small scripts).
  std::vector<Item> items() const;
};

// Parses a key script. On a fault returns false and sets `error` to
// "FILE:LINE:COLUMN: what" (line and column 1-based, columns in bytes).
bool parseKeyScript(std::string_view text, KeyScript& out, std::string& error,
                    std::string_view fileName = "keys");

// Reads and parses the script file at `path` as a stream; errors name the
// path. A directory or unreadable file is refused like a missing one.
bool loadKeyScript(const std::string& path, KeyScript& out, std::string& error);

// A shot name is used as a file name in the shots directory: letters, digits,
// '-', '_' and '.', not starting with '.'.
bool validShotName(std::string_view name);

}  // namespace platform
