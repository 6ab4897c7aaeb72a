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

// Whether t stands anywhere in key. Keys are a few bytes long: a plain loop
// beats a library search's set-up.
bool holds(std::string_view key, std::string_view t) {
  if (t.size() > key.size()) return false;
  for (std::size_t i = 0; i + t.size() <= key.size(); ++i) {
    if (key[i] == t[0] && key.compare(i, t.size(), t) == 0) return true;
  }
  return false;
}

// Whether t begins a word: stands right after a mark.
bool beginsAWord(std::string_view words, std::string_view t) {
  for (std::size_t p = 0; p + t.size() < words.size(); ++p) {
    if (isMark(words[p]) && words[p + 1] == t[0] && words.compare(p + 1, t.size(), t) == 0) {
      return true;
    }
  }
  return false;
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
  return matchEntry(entry, wordStarts(entry), terms);
}

SearchGroup matchEntry(std::string_view entry, uint32_t starts,
                       std::span<const std::string> terms) {
  if (terms.empty()) return SearchGroup::kNone;
  std::size_t keyEnd = 0;
  while (keyEnd < entry.size() && !isMark(entry[keyEnd])) ++keyEnd;
  const std::string_view key = entry.substr(0, keyEnd);
  const std::string_view words = entry.substr(keyEnd);

  for (const std::string& t : terms) {
    if (holds(key, t)) continue;
    const uint32_t bit = initialBit(t[0]);
    if ((starts & bit) == 0) return SearchGroup::kNone;
    // One letter a to z: its bit alone says a word begins with it.
    const bool exact = t.size() == 1 && t[0] >= 'a' && t[0] <= 'z';
    if (!exact && !beginsAWord(words, t)) return SearchGroup::kNone;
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
    : indexes_(std::move(indexes)),
      last_(indexes_.size()),
      now_(indexes_.size()),
      lastChanges_(indexes_.size(), 0) {}

void Search::run(std::string_view text) {
  const std::vector<std::string> terms = searchTerms(text);
  std::string folded = rules::fold(text);
  bool narrowing = haveLast_ && startsWith(folded, lastFolded_);
  for (std::size_t r = 0; r < indexes_.size(); ++r) {
    if (indexes_[r]->changes() != lastChanges_[r]) narrowing = false;
  }

  // The matches of each register in its listing order, with their groups;
  // then the hits laid out group by group. The buffers are kept from one
  // query to the next, so a query costs no fresh memory.
  constexpr int kGroups = 3;
  std::vector<std::size_t> counts(kGroups * indexes_.size(), 0);
  for (std::size_t r = 0; r < indexes_.size(); ++r) {
    const SearchIndex& index = *indexes_[r];
    Pass& now = now_[r];
    now.slots.clear();
    now.groups.clear();
    auto look = [&](uint32_t i) {
      if (index.record(i) == nullptr) return;
      SearchGroup g = matchEntry(index.entry(i), index.starts(i), terms);
      if (g == SearchGroup::kNone) return;
      now.slots.push_back(i);
      now.groups.push_back(static_cast<uint8_t>(static_cast<int>(g) - 1));
      ++counts[static_cast<std::size_t>(static_cast<int>(g) - 1) * indexes_.size() + r];
    };
    if (terms.empty()) {
      // Nothing to find.
    } else if (narrowing) {
      for (uint32_t i : last_[r].slots) look(i);
    } else {
      for (std::size_t i = index.slots(); i-- > 0;) look(static_cast<uint32_t>(i));
    }
    lastChanges_[r] = index.changes();
  }
  lastFolded_ = std::move(folded);
  // An empty text matched nothing, so it narrows nothing.
  haveLast_ = !terms.empty();

  std::size_t total = 0;
  for (std::size_t& c : counts) {
    const std::size_t n = c;
    c = total;  // from here on, where the next hit of the group and register goes
    total += n;
  }
  hits_.resize(total);
  for (std::size_t r = 0; r < indexes_.size(); ++r) {
    const Pass& now = now_[r];
    for (std::size_t k = 0; k < now.slots.size(); ++k) {
      const uint8_t g = now.groups[k];
      hits_[counts[g * indexes_.size() + r]++] = {static_cast<uint8_t>(r),
                                                  static_cast<SearchGroup>(g + 1),
                                                  indexes_[r]->record(now.slots[k])};
    }
  }
  std::swap(last_, now_);
}

}  // namespace store
