// Pool blocks from aligned_alloc, advised for transparent huge pages.
#include "store/chunk_memory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace store {

void* allocateChunk(std::size_t bytes) {
  void* chunk = std::aligned_alloc(bytes, bytes);
  if (chunk != nullptr) madvise(chunk, bytes, MADV_HUGEPAGE);  // a hint; fine if refused
  return chunk;
}

void freeChunk(void* chunk) {
  std::free(chunk);
}

}  // namespace store
