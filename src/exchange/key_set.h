// The keys met so far in an imported file, each with the line it was on: an
// open-addressing table of keys of up to 16 bytes (a matricula has 8, an
// R.F.C. 13), one slot each, no allocation per key.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace exchange {

class KeySet {
 public:
  static constexpr std::size_t kMaxKey = 16;

  // Adds key at line; when the key is there already, returns false with the
  // line it was first on in `first`.
  bool insert(std::string_view key, unsigned line, unsigned& first) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    Slot s = slotOf(key, line);
    for (std::size_t i = hash(s) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      Slot& at = slots_[i];
      if (at.line == 0) {
        at = s;
        ++count_;
        return true;
      }
      if (at.len == s.len && std::memcmp(at.bytes, s.bytes, kMaxKey) == 0) {
        first = at.line;
        return false;
      }
    }
  }

 private:
  struct Slot {
    char bytes[kMaxKey];
    uint8_t len;
    unsigned line;  // 0: empty (lines count from 1)
  };

  static Slot slotOf(std::string_view key, unsigned line) {
    Slot s{};
    s.len = static_cast<uint8_t>(key.size() < kMaxKey ? key.size() : kMaxKey);
    std::memcpy(s.bytes, key.data(), s.len);
    s.line = line;
    return s;
  }
  static std::size_t hash(const Slot& s) {
    uint64_t a, b;
    std::memcpy(&a, s.bytes, 8);
    std::memcpy(&b, s.bytes + 8, 8);
    // Every byte of the key reaches the low bits the table uses (a matricula
    // varies most in its last bytes, the high ones of `a`).
    uint64_t h = a ^ ((b + s.len) * 0x9E3779B97F4A7C15ull);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return static_cast<std::size_t>(h);
  }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
    count_ = 0;
    unsigned ignored;
    for (const Slot& s : old) {
      if (s.line != 0) insert(std::string_view(s.bytes, s.len), s.line, ignored);
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace exchange
