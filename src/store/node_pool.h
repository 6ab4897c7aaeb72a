// NodePool: the memory a RecordList's records live in. 2 MB chunks, aligned
// to 2 MB and advised for transparent huge pages, each holding K records back
// to back exactly as in the data file, then K link slots; a record's chunk,
// index and link slot follow from its address alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Under AddressSanitizer every record is its own heap block instead, so that
// a use of an unlinked record is still caught (see RecordList).
#if defined(__SANITIZE_ADDRESS__)
#define ORVI_POOL_PER_BLOCK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVI_POOL_PER_BLOCK 1
#endif
#endif

namespace store {

inline constexpr std::size_t kChunkBytes = std::size_t{2} << 20;
// A link slot: two pointers.
inline constexpr std::size_t kLinkSlotBytes = 2 * sizeof(void*);

// Where things sit in a chunk of records of one size: slots records from
// byte 0 at a stride of recordSize, then slots link slots from linksOffset.
struct ChunkLayout {
  std::size_t recordSize;
  std::size_t slots;
  std::size_t linksOffset;

  static constexpr std::size_t linksAt(std::size_t recordSize, std::size_t slots) {
    return (slots * recordSize + alignof(void*) - 1) / alignof(void*) * alignof(void*);
  }
  static constexpr ChunkLayout of(std::size_t recordSize) {
    std::size_t k = kChunkBytes / (recordSize + kLinkSlotBytes);
    while (linksAt(recordSize, k) + k * kLinkSlotBytes > kChunkBytes) --k;
    return ChunkLayout{recordSize, k, linksAt(recordSize, k)};
  }

  static std::uintptr_t chunkOf(const void* slot) {
    return reinterpret_cast<std::uintptr_t>(slot) & ~std::uintptr_t{kChunkBytes - 1};
  }
  // The link slot of the record at `slot`, as raw memory.
  void* linksOf(const void* slot) const {
    std::uintptr_t base = chunkOf(slot);
    std::size_t index = (reinterpret_cast<std::uintptr_t>(slot) - base) / recordSize;
    return reinterpret_cast<void*>(base + linksOffset + index * kLinkSlotBytes);
  }
};

class NodePool {
 public:
  explicit NodePool(std::size_t recordSize);
  ~NodePool();
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;

  const ChunkLayout& layout() const { return layout_; }

  // One record slot, a released one first. Running out of memory ends the
  // program with error 203.
  void* allocate();
  void release(void* slot);
  // Up to `most` (at least one) fresh slots back to back in one chunk: the
  // first is returned and their number stored in count. A load reads
  // straight into them.
  void* takeRun(std::size_t most, std::size_t& count);
  // Gives back the final `unused` slots of the run just taken.
  void giveBackRun(std::size_t unused);
  // Gives every chunk back; every slot handed out is invalid afterwards.
  void releaseAll();

 private:
  void newChunk();

  ChunkLayout layout_;
  std::vector<void*> chunks_;
  char* next_ = nullptr;  // the next fresh slot of the newest chunk
  char* end_ = nullptr;   // past its final slot
  void* free_ = nullptr;  // released slots, linked through their first bytes
};

}  // namespace store
