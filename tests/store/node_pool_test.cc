// NodePool and its chunk layout: records and link slots fit a 2 MB chunk
// without overlapping, runs are contiguous and never cross a chunk, and
// released slots are reused.
#include "store/node_pool.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using store::ChunkLayout;
using store::kChunkBytes;
using store::kLinkSlotBytes;

std::uintptr_t addr(const void* p) {
  return reinterpret_cast<std::uintptr_t>(p);
}

class Layout : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Layout, RecordsThenLinkSlotsFillTheChunk) {
  std::size_t size = GetParam();
  ChunkLayout l = ChunkLayout::of(size);
  ASSERT_GT(l.slots, 0u);
  EXPECT_GE(l.linksOffset, l.slots * size);
  EXPECT_EQ(l.linksOffset % alignof(void*), 0u);
  EXPECT_LE(l.linksOffset + l.slots * kLinkSlotBytes, kChunkBytes);
  // As many as fit: one more would not.
  std::size_t more = l.slots + 1;
  EXPECT_GT(ChunkLayout::linksAt(size, more) + more * kLinkSlotBytes, kChunkBytes);
}

// The record sizes of the four registers, and the edges.
INSTANTIATE_TEST_SUITE_P(Sizes, Layout, ::testing::Values(8, 88, 113, 114, 364, 4093));

TEST(NodePool, RunsAreContiguousWithinOneChunk) {
  constexpr std::size_t kSize = 113;
  store::NodePool pool(kSize);
  const ChunkLayout& l = pool.layout();
  std::size_t count = 0;
  char* first = static_cast<char*>(pool.takeRun(1000, count));
  ASSERT_EQ(count, 1000u);
  std::uintptr_t base = ChunkLayout::chunkOf(first);
  EXPECT_EQ(addr(first), base);  // a fresh chunk starts at its boundary
  EXPECT_EQ(addr(l.linksOf(first + 999 * kSize)), base + l.linksOffset + 999 * kLinkSlotBytes);

  // What is left of the chunk comes next, then a new chunk.
  std::size_t rest = 0;
  char* second = static_cast<char*>(pool.takeRun(l.slots, rest));
  EXPECT_EQ(second, first + 1000 * kSize);
  EXPECT_EQ(rest, l.slots - 1000);
  EXPECT_EQ(ChunkLayout::chunkOf(second + (rest - 1) * kSize), base);
  char* third = static_cast<char*>(pool.takeRun(5, count));
  EXPECT_NE(ChunkLayout::chunkOf(third), base);
  EXPECT_EQ(addr(third) % kChunkBytes, 0u);

  // Slots given back are the next run's; memory is writable throughout.
  pool.giveBackRun(3);
  char* again = static_cast<char*>(pool.takeRun(10, count));
  EXPECT_EQ(again, third + 2 * kSize);
  EXPECT_EQ(count, 10u);
  for (std::size_t i = 0; i < count * kSize; ++i) again[i] = 'x';
}

TEST(NodePool, ReleasedSlotsAreReusedBeforeFreshOnes) {
  store::NodePool pool(88);
  void* a = pool.allocate();
  void* b = pool.allocate();
  EXPECT_EQ(static_cast<char*>(b), static_cast<char*>(a) + 88);
  pool.release(a);
  pool.release(b);
  EXPECT_EQ(pool.allocate(), b);
  EXPECT_EQ(pool.allocate(), a);
  EXPECT_EQ(pool.allocate(), static_cast<char*>(a) + 2 * 88);
}

}  // namespace
