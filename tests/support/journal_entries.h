// A change journal's bytes written by hand, as the README gives the format:
// little-endian numbers, an entry (length, operation, register, position,
// record) closed by its CRC-32C.
#pragma once

#include <cstdint>
#include <string>

#include "store/crc32c.h"

namespace e2e {

inline void le(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
inline std::string withCrc(std::string bytes) {
  le(bytes, store::crc32c(bytes.data(), bytes.size()), 4);
  return bytes;
}
inline std::string entry(int op, int reg, uint64_t position, const std::string& record) {
  std::string e;
  le(e, 20 + record.size(), 4);
  le(e, static_cast<uint64_t>(op), 1);
  le(e, static_cast<uint64_t>(reg), 1);
  le(e, 0, 2);
  le(e, position, 8);
  return withCrc(e + record);
}

}  // namespace e2e
