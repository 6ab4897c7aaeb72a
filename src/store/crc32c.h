// CRC-32C (Castagnoli), the checksum of each journal entry: good at the
// short bursts a torn or damaged write leaves.
#pragma once

#include <cstddef>
#include <cstdint>

namespace store {

// The CRC-32C of n bytes, continued from `crc` (0 to start).
uint32_t crc32c(const void* bytes, std::size_t n, uint32_t crc = 0);

}  // namespace store
