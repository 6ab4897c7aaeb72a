// NodePool on aligned 2 MB chunks advised for transparent huge pages. Under
// AddressSanitizer every block is its own heap block instead, so that a use
// of an unlinked record is still caught.
#include "store/node_pool.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

#include "store/runtime_error.h"

#if defined(__SANITIZE_ADDRESS__)
#define ORVI_POOL_PER_BLOCK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVI_POOL_PER_BLOCK 1
#endif
#endif

namespace store {

namespace {
constexpr std::size_t kChunk = 2u << 20;
}

NodePool::NodePool(std::size_t nodeSize)
    : nodeSize_((nodeSize + alignof(void*) - 1) / alignof(void*) * alignof(void*)) {}

NodePool::~NodePool() {
  releaseAll();
}

void* NodePool::allocate() {
#ifdef ORVI_POOL_PER_BLOCK
  return ::operator new(nodeSize_);
#else
  if (free_ != nullptr) {
    void* block = free_;
    free_ = *static_cast<void**>(block);
    return block;
  }
  if (next_ == nullptr || static_cast<std::size_t>(end_ - next_) < nodeSize_) {
    void* chunk = std::aligned_alloc(kChunk, kChunk);
    if (chunk == nullptr) runtimeError(kOutOfMemory, "heap");
    madvise(chunk, kChunk, MADV_HUGEPAGE);  // a hint; fine if refused
    chunks_.push_back(chunk);
    next_ = static_cast<char*>(chunk);
    end_ = next_ + kChunk;
  }
  void* block = next_;
  next_ += nodeSize_;
  return block;
#endif
}

void NodePool::release(void* block) {
#ifdef ORVI_POOL_PER_BLOCK
  ::operator delete(block);
#else
  *static_cast<void**>(block) = free_;
  free_ = block;
#endif
}

void NodePool::releaseAll() {
  for (void* chunk : chunks_) std::free(chunk);
  chunks_.clear();
  next_ = end_ = nullptr;
  free_ = nullptr;
}

}  // namespace store
