// RecordList<Rec>: one register in memory, a doubly linked list in the order
// records were appended. The list owns its records; a record found or
// appended stays valid until it is unlinked. Every walk goes from last along
// prev. The record's own 8 link bytes stay zero; the links live beside it.
// An index by key beside the list finds what that walk finds, without it;
// a search index beside it, made at its first use and kept from then on,
// holds every record's folded key and words.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "store/key_index.h"
#include "store/node_pool.h"
#include "store/search_index.h"

// Told of each change a list goes through after loading, and of each save
// of its file: the change journal listens here.
template <typename Rec>
class ListObserver {
 public:
  virtual void appended(const Rec& r) = 0;        // r was just linked last
  virtual void unlinking(const Rec& r) = 0;       // r is about to be taken out
  virtual void changedInPlace(const Rec& r) = 0;  // r's bytes were just changed
  // The same, told what r held before (a change made under a ChangeGuard).
  virtual void changedFrom(const Rec& before, const Rec& r) {
    (void)before;
    changedInPlace(r);
  }
  virtual void saving() = 0;  // the file is about to be rewritten
  virtual void saved() = 0;   // the file now holds the list

 protected:
  ~ListObserver() = default;
};

template <typename Rec>
class RecordList {
 public:
  static_assert(std::is_trivially_copyable_v<Rec>);
  static_assert(sizeof(Rec) >= 8);
  // Records sit at multiples of sizeof(Rec) from a 2 MB boundary, or first in
  // a heap block, or in a load's staging buffer from operator new: aligned
  // for any record type up to the default new alignment. (Every record type
  // here has alignment 1.)
  static_assert(alignof(Rec) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

  RecordList() = default;
  RecordList(const RecordList&) = delete;
  RecordList& operator=(const RecordList&) = delete;
  ~RecordList() { clear(); }

  bool empty() const { return last_ == nullptr; }
  Rec* first() const { return first_; }
  Rec* last() const { return last_; }
  // The record appended before r (towards first), or nullptr.
  static Rec* prev(const Rec* r) { return links(r).prev; }
  static Rec* next(const Rec* r) { return links(r).next; }

  // Copies rec into a new record and links it after last. Running out of
  // memory ends the program with error 203.
  Rec* appendRecord(const Rec& rec) {
    Rec* r = newRecord(rec);
    linkLast(r);
    changed_ = true;
    if (observer_ != nullptr) observer_->appended(*r);
    return r;
  }

  // Loading reads straight into list memory: reserveRun gives room for up
  // to `most` (at least one) records back to back, exactly the file layout,
  // and stores how many in count; commitRun links the first `filled` of
  // those, in order, with their 8 link bytes set to zero, and gives back
  // the rest. One run at a time.
  Rec* reserveRun(std::size_t most, std::size_t& count);
  // A load that knows how many records come makes room in the index at once.
  void reserveIndex(std::size_t records) { index_.reserve(records); }
  void commitRun(Rec* run, std::size_t count, std::size_t filled);

  // Takes r out of the list and releases it; r is not valid afterwards.
  void unlinkRecord(Rec* r) {
    if (observer_ != nullptr) observer_->unlinking(*r);
    Links& l = links(r);
    if (first_ == last_) {
      first_ = last_ = nullptr;
    } else if (l.prev == nullptr) {
      links(l.next).prev = nullptr;
      first_ = l.next;
    } else if (l.next == nullptr) {
      links(l.prev).next = nullptr;
      last_ = l.prev;
    } else {
      links(l.prev).next = l.next;
      links(l.next).prev = l.prev;
    }
    index_.remove(r);
    --count_;
    if (searching_) search_.remove(r);
    freeRecord(r);
    changed_ = true;
  }

  // The record whose key (its first field) equals key, the first that a
  // walk from last along prev would meet, or nullptr. The duplicate checks
  // of adding go through here too.
  template <typename Key>
  Rec* findRecord(const Key& key) const {
    return index_.find(store::keyBytes(key));
  }

  // Builds the index anew after a record's key changed in place. No screen
  // does that today (no key is an editable field); ChangeGuard sees to it.
  void reindex() {
    index_.clear();
    for (Rec* r = first_; r != nullptr; r = links(r).next) index_.addLast(r);
  }

  // Walks from last along prev.
  template <typename F>
  void forEachFromLast(F&& f) const {
    for (Rec* r = last_; r != nullptr; r = links(r).prev) f(*r);
  }

  void clear();

  // Whether the register differs from what its file last held. Appends and
  // removals set it; screens that change a record in place call
  // recordChanged (through ChangeGuard).
  bool changed() const { return changed_; }
  void recordChanged(const Rec& r) {
    changed_ = true;
    if (searching_) search_.changed(&r);
    if (observer_ != nullptr) observer_->changedInPlace(r);
  }
  void recordChanged(const Rec& r, const Rec& before) {
    changed_ = true;
    if (searching_) search_.changed(&r);
    if (observer_ != nullptr) observer_->changedFrom(before, r);
  }
  void markSaved() { changed_ = false; }

  // Every record's folded key and words, in the list's order. Made at the
  // first call (a program that never searches, such as the export, never
  // pays for it) and kept up from then on with every change.
  const store::SearchIndex& searchIndex() const {
    if (!searching_) {
      search_.reserve(count_);
      for (Rec* r = first_; r != nullptr; r = links(r).next) search_.addLast(r);
      searching_ = true;
    }
    return search_;
  }

  // At most one; not owned. Loading and clear() tell it nothing.
  void setObserver(ListObserver<Rec>* observer) { observer_ = observer; }
  ListObserver<Rec>* observer() const { return observer_; }

 private:
  struct Links {
    Rec* next;
    Rec* prev;
  };

  static void zeroLinkBytes(Rec* r) {
    std::memset(reinterpret_cast<unsigned char*>(r) + sizeof(Rec) - 8, 0, 8);
  }
  void linkLast(Rec* r) {
    links(r) = Links{nullptr, last_};
    if (last_ == nullptr) {
      first_ = r;
    } else {
      links(last_).next = r;
    }
    last_ = r;
    index_.addLast(r);
    ++count_;
    if (searching_) search_.addLast(r);
  }

#ifdef ORVI_POOL_PER_BLOCK
  // Every record its own heap block, its links after it.
  struct Node {
    Rec rec;  // first member: a Rec* handed out converts back to its Node
    Links links;
  };
  static_assert(std::is_standard_layout_v<Node>);
  static Links& links(const Rec* r) {
    return reinterpret_cast<Node*>(const_cast<Rec*>(r))->links;
  }
  Rec* newRecord(const Rec& rec) {
    return &(new Node{rec, Links{nullptr, nullptr}})->rec;
  }
  void freeRecord(Rec* r) {
    delete reinterpret_cast<Node*>(r);
  }
  std::vector<unsigned char> staging_;  // what a load reads into first
#else
  // Records in 2 MB chunks, links in each chunk's link slots.
  static constexpr store::ChunkLayout kLayout = store::ChunkLayout::of(sizeof(Rec));
  static_assert(kLayout.slots > 0);
  static_assert(sizeof(Links) == store::kLinkSlotBytes);
  static Links& links(const Rec* r) {
    return *static_cast<Links*>(kLayout.linksOf(r));
  }
  Rec* newRecord(const Rec& rec) {
    return new (pool_.allocate()) Rec(rec);
  }
  void freeRecord(Rec* r) {
    pool_.release(r);
  }
  store::NodePool pool_{sizeof(Rec)};
#endif

  Rec* first_ = nullptr;
  Rec* last_ = nullptr;
  store::KeyIndex<Rec> index_;
  std::size_t count_ = 0;  // records linked
  mutable store::SearchIndex search_;
  mutable bool searching_ = false;
  bool changed_ = false;
  ListObserver<Rec>* observer_ = nullptr;
};

#ifdef ORVI_POOL_PER_BLOCK

template <typename Rec>
Rec* RecordList<Rec>::reserveRun(std::size_t most, std::size_t& count) {
  staging_.resize(most * sizeof(Rec));
  count = most;
  return reinterpret_cast<Rec*>(staging_.data());
}

template <typename Rec>
void RecordList<Rec>::commitRun(Rec* run, std::size_t, std::size_t filled) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(run);
  for (std::size_t i = 0; i < filled; ++i) {
    Node* n = new Node;
    std::memcpy(static_cast<void*>(&n->rec), bytes + i * sizeof(Rec), sizeof(Rec));
    zeroLinkBytes(&n->rec);
    linkLast(&n->rec);
  }
  if (filled > 0) changed_ = true;
  staging_ = {};
}

template <typename Rec>
void RecordList<Rec>::clear() {
  for (Rec* r = first_; r != nullptr;) {
    Rec* next = links(r).next;
    freeRecord(r);
    r = next;
  }
  first_ = last_ = nullptr;
  index_.clear();
  count_ = 0;
  search_.clear();
  searching_ = false;
}

#else

template <typename Rec>
Rec* RecordList<Rec>::reserveRun(std::size_t most, std::size_t& count) {
  return static_cast<Rec*>(pool_.takeRun(most, count));
}

template <typename Rec>
void RecordList<Rec>::commitRun(Rec* run, std::size_t count, std::size_t filled) {
  unsigned char* bytes = reinterpret_cast<unsigned char*>(run);
  for (std::size_t i = 0; i < filled; ++i) {
    Rec* r = reinterpret_cast<Rec*>(bytes + i * sizeof(Rec));
    zeroLinkBytes(r);
    linkLast(r);
  }
  if (filled > 0) changed_ = true;
  pool_.giveBackRun(count - filled);
}

template <typename Rec>
void RecordList<Rec>::clear() {
  pool_.releaseAll();
  first_ = last_ = nullptr;
  index_.clear();
  count_ = 0;
  search_.clear();
  searching_ = false;
}

#endif

// Marks the list changed when the record's bytes differ, on leaving the
// scope, from what they were when the guard was made: for screens that
// change a record in place. Also when a quit request unwinds through it.
// A changed key also rebuilds the list's index.
template <typename Rec>
class ChangeGuard {
 public:
  ChangeGuard(RecordList<Rec>& list, const Rec& rec) : list_(list), rec_(rec) {
    std::memcpy(before_, &rec, sizeof(Rec));
  }
  ~ChangeGuard() {
    if (std::memcmp(before_, &rec_, sizeof(Rec)) == 0) return;
    Rec before;
    std::memcpy(static_cast<void*>(&before), before_, sizeof(Rec));
    if (!(before.key() == rec_.key())) list_.reindex();
    list_.recordChanged(rec_, before);
  }
  ChangeGuard(const ChangeGuard&) = delete;
  ChangeGuard& operator=(const ChangeGuard&) = delete;

 private:
  RecordList<Rec>& list_;
  const Rec& rec_;
  unsigned char before_[sizeof(Rec)];
};
