// The memory of the record pools: blocks of kChunkBytes aligned to their
// size, taken from and given back to the system.
#pragma once

#include <cstddef>

namespace store {

// A block of `bytes` aligned to `bytes`, or nullptr.
void* allocateChunk(std::size_t bytes);
void freeChunk(void* chunk);

}  // namespace store
