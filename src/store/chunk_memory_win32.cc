// Pool blocks on Windows, whose C library aligns with _aligned_malloc and
// gives such blocks back with _aligned_free only.
#include <malloc.h>

#include "store/chunk_memory.h"

namespace store {

void* allocateChunk(std::size_t bytes) {
  return _aligned_malloc(bytes, bytes);
}

void freeChunk(void* chunk) {
  _aligned_free(chunk);
}

}  // namespace store
