// A change journal's bytes written by hand, as the README gives the format:
// little-endian numbers, the header's slots, an entry (length, operation,
// register, position, record) closed by its CRC-32C.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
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

// One register's slot of the journal's header: its record size, then the
// file's size, inode and modification time as they are now. False when the
// file cannot be read, and the slot then holds zeros for it.
inline bool appendSlot(std::string& out, const std::filesystem::path& file, uint64_t recordSize) {
  struct stat st {};
  bool found = stat(file.c_str(), &st) == 0;
  if (!found) st = {};
  le(out, recordSize, 4);
  le(out, 0, 4);
  le(out, static_cast<uint64_t>(st.st_size), 8);
  le(out, st.st_ino, 8);
  le(out,
     static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000000000u +
         static_cast<uint64_t>(st.st_mtim.tv_nsec),
     8);
  return found;
}

}  // namespace e2e
