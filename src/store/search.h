// The search over several registers' search indexes: which records a typed
// text finds and in what order. The screen BUSCAR and `orvi find` both ask
// here, so they always agree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/search_index.h"

namespace store {

// How well a record matches, best first.
enum class SearchGroup : uint8_t {
  kNone,
  kExactKey,       // the text is the record's whole key
  kSurnameBegins,  // the text's words begin the surname's words, in order
  kOther,          // every word of the text is in the key or begins a word
};

// The folded words of a typed text (parted by blanks).
std::vector<std::string> searchTerms(std::string_view text);

// How entry (SearchWords::text) matches the terms: each term a part of the
// key or the beginning of a word of the name, all terms matching.
SearchGroup matchEntry(std::string_view entry, std::span<const std::string> terms);
// The same, told the entry's wordStarts, which spares looking through the
// words for a term no word can begin.
SearchGroup matchEntry(std::string_view entry, uint32_t starts, std::span<const std::string> terms);

struct SearchHit {
  uint8_t reg;  // the index's place in the list the search was made with
  SearchGroup group;
  const void* rec;
};

// One search screen's (or command's) queries, asked one after another.
// Typing on only narrows what the last query found, so a query that
// extends the last one looks at the last one's matches alone.
class Search {
 public:
  // The registers in the order their hits are listed.
  explicit Search(std::vector<const SearchIndex*> indexes);

  // Finds text: the exact keys, then the surnames that begin with it, then
  // the rest; in each group the registers in order, each in its listing
  // order (newest first). An empty text finds nothing.
  void run(std::string_view text);
  const std::vector<SearchHit>& hits() const { return hits_; }

 private:
  std::vector<const SearchIndex*> indexes_;
  // What the last query matched, by register: its slots, newest first,
  // with their groups; and each index's count of changes then.
  struct Pass {
    std::vector<uint32_t> slots;
    std::vector<uint8_t> groups;  // SearchGroup less one
  };
  std::string lastFolded_;
  bool haveLast_ = false;
  std::vector<Pass> last_, now_;
  std::vector<uint64_t> lastChanges_;
  std::vector<SearchHit> hits_;
};

}  // namespace store
