// PositionIndex: a record's position in its list (0 = first) from its
// address, and the record at a position, in logarithmic time; the journal
// names records by position, and a walk to find one costs milliseconds at a
// million records. Kept beside a list by whoever sees its changes; the list
// itself knows nothing of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace store {

class PositionIndex {
 public:
  // Forgets everything: the list holds `count` records, not yet indexed.
  void reset(std::size_t count);
  std::size_t size() const { return count_; }
  // Whether positionOf and at may be asked; until then only the count is
  // kept, so a register that only grows never pays for the index.
  bool built() const { return built_; }
  // Indexes the list, given its records from first to last.
  void build(std::vector<const void*> inOrder);

  // r was linked after the last record.
  void appended(const void* r);
  // r's position; r must be in the list. Needs built().
  std::size_t positionOf(const void* r) const;
  // r, which is in the list, is being taken out. Needs built().
  void removed(const void* r);
  // The record at `position` (below size()). Needs built().
  const void* at(std::size_t position) const;

 private:
  // Records are numbered in list order as they are indexed or appended;
  // removed ones leave a gap. live_ is a Fenwick tree over those numbers
  // (1 for a record still in the list), so a position is a prefix sum.
  uint32_t numberOf(const void* r) const;
  void insertNumber(const void* r, uint32_t n);
  void eraseNumber(const void* r);
  void growTable();
  std::size_t prefix(std::size_t n) const;  // live records numbered below n
  void rebuildFromOrder();

  std::size_t count_ = 0;
  bool built_ = false;
  std::vector<const void*> order_;  // by number; nullptr once removed
  std::vector<uint32_t> live_;      // Fenwick tree, 1-based
  // Open addressing, linear probing: address -> number.
  std::vector<const void*> keys_;
  std::vector<uint32_t> values_;
  std::size_t used_ = 0;
};

}  // namespace store
