// SearchIndex: the folded key and words of every record of one list, kept
// beside the list's key index and fed by the same changes (append, unlink,
// change in place), in the list's order, so that a search reads a few
// packed bytes a record instead of walking the records themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// Marks that open each word of an entry. The folded text never holds a
// byte below a blank, so a mark also ends the key and the word before it.
inline constexpr char kSurnameMark = 1;
inline constexpr char kGivenMark = 2;

// The bit of the letters a word may begin with in an entry's mask of word
// beginnings: a to z one each (so a set bit says such a word is there),
// digits and everything else sharing the last six.
constexpr uint32_t initialBit(char c) {
  const auto u = static_cast<uint8_t>(c);
  if (u >= 'a' && u <= 'z') return uint32_t{1} << (u - 'a');
  return uint32_t{1} << (26 + u % 6);
}
// The mask of the beginnings of an entry's words.
uint32_t wordStarts(std::string_view entry);

// What a record gives the index, each part folded (rules::fold): its key,
// then its words, each marked as a surname or a given name. A record type
// names its words with a member `void searchWords(SearchWords&) const`.
class SearchWords {
 public:
  void clear() { text_.clear(); }
  void key(std::string_view k);
  // Each word of text (words are parted by blanks) as a surname word.
  void surnames(std::string_view text) { words(text, kSurnameMark, kSurnameMark); }
  void givenNames(std::string_view text) { words(text, kGivenMark, kGivenMark); }
  // A whole name in one field: the first word a given name, the rest surnames.
  void fullName(std::string_view text) { words(text, kGivenMark, kSurnameMark); }
  // The entry: the key, then a mark and the word for each word.
  std::string_view text() const { return text_; }

 private:
  void words(std::string_view text, char firstMark, char restMark);
  std::string text_;
};

// The entries of one list, in its order (slot 0 the first record). A slot
// whose record was unlinked holds no record until the slots are packed.
class SearchIndex {
 public:
  // r has just become the list's last record.
  template <typename Rec>
  void addLast(const Rec* r) {
    if constexpr (requires(SearchWords & w) { r->searchWords(w); }) {
      add(r, entryOf(*r));
    }
  }
  // r's bytes have just changed in place.
  template <typename Rec>
  void changed(const Rec* r) {
    if constexpr (requires(SearchWords & w) { r->searchWords(w); }) {
      update(r, entryOf(*r));
    }
  }
  // r, which is in the list, is about to leave it.
  void remove(const void* r);
  // Room for `more` entries beyond those held.
  void reserve(std::size_t more);
  // Forgets every record and gives the memory back.
  void clear();

  // Slots, those of unlinked records included.
  std::size_t slots() const { return recs_.size(); }
  // The record of slot i, or nullptr when it was unlinked.
  const void* record(std::size_t i) const { return recs_[i]; }
  // The beginnings of the words of slot i's entry (wordStarts).
  uint32_t starts(std::size_t i) const { return starts_[i]; }
  // The entry of slot i (see SearchWords::text).
  std::string_view entry(std::size_t i) const {
    const char* p = blocks_[offs_[i] >> kOffsetBits].get() + (offs_[i] & kOffsetMask);
    return std::string_view(p + 1, static_cast<uint8_t>(*p));
  }
  // Goes up with every change: what a search kept of an earlier pass over
  // the slots holds only while this stays the same.
  uint64_t changes() const { return changes_; }

  // The same, given the entry itself (for records of no type, in tests).
  void add(const void* r, std::string_view entry);
  void update(const void* r, std::string_view entry);

 private:
  template <typename Rec>
  std::string_view entryOf(const Rec& r) {
    words_.clear();
    words_.key(std::string_view(r.key().view()));
    r.searchWords(words_);
    return words_.text();
  }
  uint32_t keep(std::string_view entry);
  std::size_t slotOf(const void* r) const;
  void pack();

  // Entries live in blocks of 1 MB: a length byte, then the entry. An
  // offset holds the block in its top bits and the place in the rest.
  static constexpr int kOffsetBits = 20;
  static constexpr uint32_t kOffsetMask = (uint32_t{1} << kOffsetBits) - 1;
  static constexpr std::size_t kBlockBytes = std::size_t{1} << kOffsetBits;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t used_ = kBlockBytes;  // bytes used in the last block
  std::vector<const void*> recs_;
  std::vector<uint32_t> offs_;
  std::vector<uint32_t> starts_;
  std::size_t dead_ = 0;         // slots of unlinked records
  std::size_t liveBytes_ = 0;    // bytes of the entries slots point at
  std::size_t storedBytes_ = 0;  // bytes in the blocks
  uint64_t changes_ = 0;
  SearchWords words_;
};

}  // namespace store
