// Matching a typed text against the packed entries, and the order of the
// hits: exact key, surname begins, the rest; registers in turn, each newest
// first.
#include "store/search.h"

#include <utility>

#include "store/value_rules.h"

namespace store {

namespace {

bool isMark(char c) {
  return c == kSurnameMark || c == kGivenMark;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::vector<std::string> searchTerms(std::string_view text) {
  std::vector<std::string> terms;
  std::string folded = rules::fold(text);
  std::size_t i = 0;
  while (i < folded.size()) {
    while (i < folded.size() && folded[i] == ' ') ++i;
    std::size_t start = i;
    while (i < folded.size() && folded[i] != ' ') ++i;
    if (i > start) terms.push_back(folded.substr(start, i - start));
  }
  return terms;
}

SearchGroup matchEntry(std::string_view entry, std::span<const std::string> terms) {
  if (terms.empty()) return SearchGroup::kNone;
  std::size_t keyEnd = 0;
  while (keyEnd < entry.size() && !isMark(entry[keyEnd])) ++keyEnd;
  const std::string_view key = entry.substr(0, keyEnd);
  const std::string_view words = entry.substr(keyEnd);

  for (const std::string& t : terms) {
    if (key.find(t) != std::string_view::npos) continue;
    // The beginning of a word: t right after a mark.
    bool found = false;
    for (std::size_t p = words.find(t.front()); p != std::string_view::npos;
         p = words.find(t.front(), p + 1)) {
      if (isMark(words[p - 1]) && words.compare(p, t.size(), t) == 0) {
        found = true;
        break;
      }
    }
    if (!found) return SearchGroup::kNone;
  }

  if (terms.size() == 1 && key == terms[0]) return SearchGroup::kExactKey;
  // The surname's words, in order, each begun by the term of its place.
  std::size_t term = 0;
  for (std::size_t p = 0; p < words.size() && term < terms.size(); ++p) {
    if (words[p] != kSurnameMark) continue;
    std::size_t end = p + 1;
    while (end < words.size() && !isMark(words[end])) ++end;
    if (!startsWith(words.substr(p + 1, end - p - 1), terms[term])) break;
    ++term;
    p = end - 1;
  }
  return term == terms.size() ? SearchGroup::kSurnameBegins : SearchGroup::kOther;
}

Search::Search(std::vector<const SearchIndex*> indexes)
    : indexes_(std::move(indexes)), lastSlots_(indexes_.size()), lastChanges_(indexes_.size(), 0) {}

void Search::run(std::string_view text) {
  const std::vector<std::string> terms = searchTerms(text);
  std::string folded = rules::fold(text);
  bool narrowing = haveLast_ && startsWith(folded, lastFolded_);
  for (std::size_t r = 0; r < indexes_.size(); ++r) {
    if (indexes_[r]->changes() != lastChanges_[r]) narrowing = false;
  }

  std::vector<SearchHit> groups[3];
  for (std::size_t r = 0; r < indexes_.size(); ++r) {
    const SearchIndex& index = *indexes_[r];
    std::vector<uint32_t> slots;
    auto look = [&](uint32_t i) {
      const void* rec = index.record(i);
      if (rec == nullptr) return;
      SearchGroup g = matchEntry(index.entry(i), terms);
      if (g == SearchGroup::kNone) return;
      slots.push_back(i);
      groups[static_cast<int>(g) - 1].push_back({static_cast<uint8_t>(r), g, rec});
    };
    if (terms.empty()) {
      // Nothing to find.
    } else if (narrowing) {
      for (uint32_t i : lastSlots_[r]) look(i);
    } else {
      for (std::size_t i = index.slots(); i-- > 0;) look(static_cast<uint32_t>(i));
    }
    lastSlots_[r] = std::move(slots);
    lastChanges_[r] = index.changes();
  }
  lastFolded_ = std::move(folded);
  // An empty text matched nothing, so it narrows nothing.
  haveLast_ = !terms.empty();

  hits_.clear();
  hits_.reserve(groups[0].size() + groups[1].size() + groups[2].size());
  for (auto& g : groups) hits_.insert(hits_.end(), g.begin(), g.end());
}

}  // namespace store
