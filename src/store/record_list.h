// RecordList<Rec>: one register in memory, a doubly linked list in the order
// records were appended. The list owns its records; a record found or
// appended stays valid until it is unlinked. Every walk goes from last along
// prev. The record's own 8 link bytes stay zero; the links live beside it.
#pragma once

#include <cstddef>
#include <type_traits>

template <typename Rec>
class RecordList {
 public:
  struct Node {
    Rec rec;  // first member: a Rec* handed out converts back to its Node
    Node* next = nullptr;
    Node* prev = nullptr;
  };
  static_assert(std::is_trivially_copyable_v<Rec>);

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

  // Copies rec into a new heap record and links it after last. Running out of
  // memory ends the program (the new-handler reports error 203).
  Rec* appendRecord(const Rec& rec) {
    Node* n = new Node{rec, nullptr, nullptr};
    linkLast(n);
    changed_ = true;
    return &n->rec;
  }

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
    delete n;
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
      delete n;
      n = next;
    }
    first_ = last_ = nullptr;
  }

  // Whether the register differs from what its file last held. Appends and
  // removals set it; screens that change a record in place call touch().
  bool changed() const { return changed_; }
  void touch() { changed_ = true; }
  void markSaved() { changed_ = false; }

 private:
  static Node* node(const Rec* r) {
    return reinterpret_cast<Node*>(const_cast<Rec*>(r));
  }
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

  Node* first_ = nullptr;
  Node* last_ = nullptr;
  bool changed_ = false;
};
