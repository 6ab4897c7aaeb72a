// KeyIndex<Rec>: the lookup by key kept beside a RecordList, so that finding
// a record (and refusing a duplicate) does not walk the register. An open
// addressing table of record pointers: the key is read from the record, so a
// slot costs one pointer and no key is copied.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "store/short_string.h"

namespace store {

// The bytes a key compares by: same length, same characters.
template <std::size_t N>
std::string_view keyBytes(const ShortString<N>& key) {
  return key.view();
}
inline std::string_view keyBytes(std::string_view key) {
  return key;
}

// For each key, the table holds the record a walk from last along prev
// meets first. Records it shadows (an earlier record of the same key: only a
// file written elsewhere can hold one) wait in `shadowed_`, whose records of
// one key stand in their list order, so that unlinking the one found brings
// back the next one the walk would meet.
template <typename Rec>
class KeyIndex {
 public:
  // r has just become the list's last record.
  void addLast(Rec* r) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    Rec*& slot = slots_[slotOf(keyOf(r))];
    if (slot != nullptr) {
      shadowed_.push_back(slot);
    } else {
      ++count_;
    }
    slot = r;
  }

  // r, which is in the list, is about to leave it.
  void remove(Rec* r) {
    const std::string_view key = keyOf(r);
    const std::size_t i = slotOf(key);
    if (slots_[i] != r) {
      auto it = std::find(shadowed_.rbegin(), shadowed_.rend(), r);
      if (it != shadowed_.rend()) shadowed_.erase(std::next(it).base());
      return;
    }
    auto next = std::find_if(shadowed_.rbegin(), shadowed_.rend(),
                             [&](const Rec* s) { return keyOf(s) == key; });
    if (next != shadowed_.rend()) {
      slots_[i] = *next;
      shadowed_.erase(std::next(next).base());
      return;
    }
    eraseSlot(i);
    --count_;
  }

  // Room for `more` keys beyond those held, grown to at once.
  void reserve(std::size_t more) {
    std::size_t size = slots_.empty() ? 16 : slots_.size();
    while ((count_ + more) * 2 > size) size *= 2;
    if (size > slots_.size()) rehash(size);
  }

  Rec* find(std::string_view key) const { return slots_.empty() ? nullptr : slots_[slotOf(key)]; }

  // Forgets every record and gives the memory back.
  void clear() {
    slots_ = {};
    shadowed_ = {};
    count_ = 0;
  }

 private:
  static std::string_view keyOf(const Rec* r) { return keyBytes(r->key()); }
  std::size_t home(std::string_view key) const {
    return std::hash<std::string_view>{}(key) & (slots_.size() - 1);
  }
  // The slot that holds key, or the empty one where it would go.
  std::size_t slotOf(std::string_view key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = home(key);
    while (slots_[i] != nullptr && keyOf(slots_[i]) != key) i = (i + 1) & mask;
    return i;
  }
  // Doubles the table: at most half full, a probe stays short.
  void grow() { rehash(std::max<std::size_t>(16, 2 * slots_.size())); }
  void rehash(std::size_t size) {
    std::vector<Rec*> old(size, nullptr);
    old.swap(slots_);
    for (Rec* r : old) {
      if (r != nullptr) slots_[slotOf(keyOf(r))] = r;
    }
  }
  // Empties slot i, moving back the records after it that probed past it.
  void eraseSlot(std::size_t i) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t j = (i + 1) & mask; slots_[j] != nullptr; j = (j + 1) & mask) {
      // Distance from each one's home slot, around the end of the table.
      if (((j - home(keyOf(slots_[j]))) & mask) >= ((j - i) & mask)) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i] = nullptr;
  }

  std::vector<Rec*> slots_;  // a power of two long, or empty
  std::vector<Rec*> shadowed_;
  std::size_t count_ = 0;  // keys in the table
};

}  // namespace store
