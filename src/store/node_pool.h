// NodePool: where a RecordList's records live. Records are taken from 2 MB
// chunks that the kernel may back with huge pages, so loading a register of
// 100,000 students faults in a few dozen pages instead of ten thousand; an
// unlinked record goes on a free list and is reused by the next append.
#pragma once

#include <cstddef>
#include <vector>

namespace store {

class NodePool {
 public:
  explicit NodePool(std::size_t nodeSize);
  ~NodePool();
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;

  // A block of nodeSize bytes, aligned for pointers. Running out of memory
  // ends the program with error 203.
  void* allocate();
  void release(void* block);
  // Gives every chunk back; every block handed out is invalid afterwards.
  void releaseAll();

 private:
  std::size_t nodeSize_;
  std::vector<void*> chunks_;
  char* next_ = nullptr;
  char* end_ = nullptr;
  void* free_ = nullptr;
};

}  // namespace store
