// The pieces of the journal's file layout that both its writer (Journal) and
// the reader beside a running program (RegisterSnapshot) use: the magic, the
// per-register header block, and little-endian numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace store::journal_format {

inline constexpr char kMagic[8] = {'O', 'R', 'V', 'I', 'J', 'N', 'L', '1'};
inline constexpr std::size_t kRegisterBytes = 32;  // per register in the header
inline constexpr uint32_t kReversedFlag = 1;

inline void put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
inline void put64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
inline uint32_t get32(const char* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(p[i]);
  return v;
}
inline uint64_t get64(const char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(p[i]);
  return v;
}

}  // namespace store::journal_format
