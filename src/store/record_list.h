// RecordList<Rec>: one register in memory, a doubly linked list in the order
// records were appended. The list owns its records; a record found or
// appended stays valid until it is unlinked. Every walk goes from last along
// prev. The record's own 8 link bytes stay zero; the links live beside it.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

#include "store/node_pool.h"

template <typename Rec>
class RecordList {
 public:
  struct Node {
    Rec rec;  // first member: a Rec* handed out converts back to its Node
    Node* next = nullptr;
    Node* prev = nullptr;
  };
  static_assert(std::is_trivially_copyable_v<Rec>);
  static_assert(std::is_trivially_destructible_v<Node>);

  RecordList() = default;
  RecordList(const RecordList&) = delete;
  RecordList& operator=(const RecordList&) = delete;
  ~RecordList() { clear(); }

  bool empty() const { return last_ == nullptr; }
  Rec* first() const { return first_ ? &first_->rec : nullptr; }
  Rec* last() const { return last_ ? &last_->rec : nullptr; }
  // The record appended before r (towards first), or nullptr.
  static Rec* prev(const Rec* r) {
    Node* p = node(r)->prev;
    return p ? &p->rec : nullptr;
  }
  static Rec* next(const Rec* r) {
    Node* n = node(r)->next;
    return n ? &n->rec : nullptr;
  }

  // Copies rec into a new record and links it after last. Running out of
  // memory ends the program with error 203.
  Rec* appendRecord(const Rec& rec) {
    Node* n = new (pool_.allocate()) Node{rec, nullptr, nullptr};
    linkLast(n);
    changed_ = true;
    return &n->rec;
  }

  // Loading reads records straight into list memory: take blocks first,
  // fill them, then link the filled ones (their 8 link bytes set to zero)
  // and give back the rest.
  Rec* takeBlock() { return &static_cast<Node*>(pool_.allocate())->rec; }
  void linkBlock(Rec* r) {
    Node* n = node(r);
    std::memset(reinterpret_cast<unsigned char*>(r) + sizeof(Rec) - 8, 0, 8);
    n->next = n->prev = nullptr;
    linkLast(n);
    changed_ = true;
  }
  void giveBackBlock(Rec* r) { pool_.release(node(r)); }

  // Takes r out of the list and releases it; r is not valid afterwards.
  void unlinkRecord(Rec* r) {
    Node* n = node(r);
    if (first_ == last_) {
      first_ = last_ = nullptr;
    } else if (n->prev == nullptr) {
      n->next->prev = nullptr;
      first_ = n->next;
    } else if (n->next == nullptr) {
      n->prev->next = nullptr;
      last_ = n->prev;
    } else {
      n->prev->next = n->next;
      n->next->prev = n->prev;
    }
    pool_.release(n);
    changed_ = true;
  }

  // The record whose key (its first field) equals key, searched from last
  // along prev, or nullptr.
  template <typename Key>
  Rec* findRecord(const Key& key) const {
    for (Node* n = last_; n != nullptr; n = n->prev) {
      if (keyOf(n->rec) == key) return &n->rec;
    }
    return nullptr;
  }

  // Walks from last along prev.
  template <typename F>
  void forEachFromLast(F&& f) const {
    for (Node* n = last_; n != nullptr; n = n->prev) f(n->rec);
  }

  void clear() {
    for (Node* n = first_; n != nullptr;) {
      Node* next = n->next;
      pool_.release(n);
      n = next;
    }
    pool_.releaseAll();
    first_ = last_ = nullptr;
  }

  // Whether the register differs from what its file last held. Appends and
  // removals set it; screens that change a record in place call touch().
  bool changed() const { return changed_; }
  void touch() { changed_ = true; }
  void markSaved() { changed_ = false; }

 private:
  static Node* node(const Rec* r) { return reinterpret_cast<Node*>(const_cast<Rec*>(r)); }
  static const auto& keyOf(const Rec& r) { return r.key(); }
  void linkLast(Node* n) {
    if (last_ == nullptr) {
      first_ = last_ = n;
    } else {
      last_->next = n;
      n->prev = last_;
      last_ = n;
    }
  }

  store::NodePool pool_{sizeof(Node)};
  Node* first_ = nullptr;
  Node* last_ = nullptr;
  bool changed_ = false;
};
