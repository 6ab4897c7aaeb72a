// NodePool on 2 MB chunks advised for transparent huge pages: fresh slots are
// handed out in address order, so a load fills each chunk's record area from
// its start; released slots are reused first by single allocations.
#include "store/node_pool.h"

#include <cstring>

#include "store/chunk_memory.h"
#include "store/runtime_error.h"

namespace store {

NodePool::NodePool(std::size_t recordSize) : layout_(ChunkLayout::of(recordSize)) {}

NodePool::~NodePool() {
  releaseAll();
}

void NodePool::newChunk() {
  void* chunk = allocateChunk(kChunkBytes);
  if (chunk == nullptr) runtimeError(kOutOfMemory, "heap");
  chunks_.push_back(chunk);
  next_ = static_cast<char*>(chunk);
  end_ = next_ + layout_.slots * layout_.recordSize;
}

void* NodePool::allocate() {
  if (free_ != nullptr) {
    void* slot = free_;
    // Records need not be pointer-aligned: the free link is copied bytewise.
    std::memcpy(&free_, slot, sizeof free_);
    return slot;
  }
  std::size_t count;
  return takeRun(1, count);
}

void NodePool::release(void* slot) {
  std::memcpy(slot, &free_, sizeof free_);
  free_ = slot;
}

void* NodePool::takeRun(std::size_t most, std::size_t& count) {
  if (next_ == end_) newChunk();
  std::size_t left = static_cast<std::size_t>(end_ - next_) / layout_.recordSize;
  count = most < left ? most : left;
  void* run = next_;
  next_ += count * layout_.recordSize;
  return run;
}

void NodePool::giveBackRun(std::size_t unused) {
  next_ -= unused * layout_.recordSize;
}

void NodePool::releaseAll() {
  for (void* chunk : chunks_) freeChunk(chunk);
  chunks_.clear();
  next_ = end_ = nullptr;
  free_ = nullptr;
}

}  // namespace store
