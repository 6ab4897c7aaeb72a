// PositionIndex: a Fenwick tree over the records in list order, and a hash
// table from a record's address to its number in that order.
#include "store/position_index.h"

#include <bit>
#include <cerrno>
#include <utility>

#include "store/runtime_error.h"

namespace store {

namespace {

std::size_t slotOf(const void* p, std::size_t mask) {
  auto h = static_cast<uint64_t>(reinterpret_cast<std::uintptr_t>(p));
  h *= 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(h >> 32) & mask;
}

}  // namespace

void PositionIndex::reset(std::size_t count) {
  count_ = count;
  built_ = false;
  order_ = {};
  live_ = {};
  keys_ = {};
  values_ = {};
  used_ = 0;
}

void PositionIndex::build(std::vector<const void*> inOrder) {
  order_ = std::move(inOrder);
  count_ = order_.size();
  rebuildFromOrder();
  built_ = true;
}

void PositionIndex::rebuildFromOrder() {
  std::vector<const void*> kept;
  kept.reserve(count_);
  for (const void* r : order_) {
    if (r != nullptr) kept.push_back(r);
  }
  order_ = std::move(kept);
  if (order_.size() >= UINT32_MAX) runtimeError(kOutOfMemory, "journal index");
  // Fenwick tree of all ones, built in linear time.
  live_.assign(order_.size() + 1, 0);
  for (std::size_t i = 1; i < live_.size(); ++i) {
    live_[i] += 1;
    std::size_t parent = i + (i & (~i + 1));
    if (parent < live_.size()) live_[parent] += live_[i];
  }
  std::size_t capacity = 16;
  while (capacity < 2 * order_.size() + 2) capacity *= 2;
  keys_.assign(capacity, nullptr);
  values_.assign(capacity, 0);
  used_ = 0;
  for (std::size_t i = 0; i < order_.size(); ++i) insertNumber(order_[i], static_cast<uint32_t>(i));
}

std::size_t PositionIndex::prefix(std::size_t n) const {
  std::size_t sum = 0;
  for (; n > 0; n &= n - 1) sum += live_[n];
  return sum;
}

void PositionIndex::appended(const void* r) {
  ++count_;
  if (!built_) return;
  std::size_t i = order_.size() + 1;  // its 1-based Fenwick index
  if (i >= UINT32_MAX) runtimeError(kOutOfMemory, "journal index");
  order_.push_back(r);
  // The new node covers (i - lowbit(i), i]: itself and what lies below it.
  std::size_t low = i & (~i + 1);
  live_.push_back(static_cast<uint32_t>(1 + prefix(i - 1) - prefix(i - low)));
  insertNumber(r, static_cast<uint32_t>(i - 1));
}

std::size_t PositionIndex::positionOf(const void* r) const {
  return prefix(numberOf(r));
}

void PositionIndex::removed(const void* r) {
  uint32_t n = numberOf(r);
  for (std::size_t i = std::size_t{n} + 1; i < live_.size(); i += i & (~i + 1)) --live_[i];
  order_[n] = nullptr;
  eraseNumber(r);
  --count_;
  // Gaps are squeezed out once they outnumber the records.
  if (order_.size() > 2 * count_ + 64) rebuildFromOrder();
}

const void* PositionIndex::at(std::size_t position) const {
  // Descend the tree for the smallest number whose prefix exceeds position.
  std::size_t n = 0;
  std::size_t rest = position;
  for (std::size_t step = std::bit_floor(live_.size() - 1); step > 0; step >>= 1) {
    if (n + step < live_.size() && live_[n + step] <= rest) {
      n += step;
      rest -= live_[n];
    }
  }
  return order_[n];
}

uint32_t PositionIndex::numberOf(const void* r) const {
  std::size_t mask = keys_.size() - 1;
  for (std::size_t s = slotOf(r, mask);; s = (s + 1) & mask) {
    if (keys_[s] == r) return values_[s];
    if (keys_[s] == nullptr) runtimeError(EFAULT, "journal index");
  }
}

void PositionIndex::insertNumber(const void* r, uint32_t n) {
  if (2 * (used_ + 1) > keys_.size()) growTable();
  std::size_t mask = keys_.size() - 1;
  std::size_t s = slotOf(r, mask);
  while (keys_[s] != nullptr) s = (s + 1) & mask;
  keys_[s] = r;
  values_[s] = n;
  ++used_;
}

void PositionIndex::eraseNumber(const void* r) {
  std::size_t mask = keys_.size() - 1;
  std::size_t s = slotOf(r, mask);
  while (keys_[s] != r) s = (s + 1) & mask;
  // Backward-shift deletion: later members of the run move up into the hole
  // when their home slot allows it, so lookups never need tombstones.
  for (std::size_t next = (s + 1) & mask; keys_[next] != nullptr; next = (next + 1) & mask) {
    std::size_t home = slotOf(keys_[next], mask);
    bool movable = s <= next ? (home <= s || home > next) : (home <= s && home > next);
    if (movable) {
      keys_[s] = keys_[next];
      values_[s] = values_[next];
      s = next;
    }
  }
  keys_[s] = nullptr;
  --used_;
}

void PositionIndex::growTable() {
  std::vector<const void*> keys = std::move(keys_);
  std::vector<uint32_t> values = std::move(values_);
  keys_.assign(keys.size() * 2, nullptr);
  values_.assign(keys.size() * 2, 0);
  used_ = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != nullptr) insertNumber(keys[i], values[i]);
  }
}

}  // namespace store
