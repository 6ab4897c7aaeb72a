// The search index's entries: folding a record's key and words into one
// packed entry, and keeping the entries in blocks as the list changes.
#include "store/search_index.h"

#include <algorithm>
#include <cstring>

#include "store/value_rules.h"

namespace store {

namespace {

// An entry longer than a length byte can say keeps its first 255 bytes
// (no record's fields come near that).
constexpr std::size_t kMostEntry = 255;

bool isMark(char c) {
  return c == kSurnameMark || c == kGivenMark;
}

}  // namespace

uint32_t wordStarts(std::string_view entry) {
  uint32_t mask = 0;
  for (std::size_t i = 0; i + 1 < entry.size(); ++i) {
    if (isMark(entry[i])) mask |= initialBit(entry[i + 1]);
  }
  return mask;
}

void SearchWords::key(std::string_view k) {
  const std::size_t at = text_.size();
  text_.resize(at + k.size());
  for (std::size_t i = 0; i < k.size(); ++i) {
    text_[at + i] = static_cast<char>(rules::kFoldTable.of[static_cast<uint8_t>(k[i])]);
  }
}

void SearchWords::words(std::string_view text, char firstMark, char restMark) {
  // At most a mark for every character and the character.
  std::size_t at = text_.size();
  text_.resize(at + 2 * text.size());
  bool inWord = false;
  bool first = true;
  for (char raw : text) {
    const char c = static_cast<char>(rules::kFoldTable.of[static_cast<uint8_t>(raw)]);
    if (c == ' ') {
      inWord = false;
      continue;
    }
    if (!inWord) {
      text_[at++] = first ? firstMark : restMark;
      first = false;
      inWord = true;
    }
    text_[at++] = c;
  }
  text_.resize(at);
}

uint32_t SearchIndex::keep(std::string_view entry) {
  entry = entry.substr(0, kMostEntry);
  if (used_ + 1 + entry.size() > kBlockBytes) {
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockBytes));
    used_ = 0;
  }
  char* p = blocks_.back().get() + used_;
  p[0] = static_cast<char>(entry.size());
  std::memcpy(p + 1, entry.data(), entry.size());
  uint32_t off = static_cast<uint32_t>(((blocks_.size() - 1) << kOffsetBits) | used_);
  used_ += 1 + entry.size();
  storedBytes_ += 1 + entry.size();
  liveBytes_ += 1 + entry.size();
  return off;
}

void SearchIndex::add(const void* r, std::string_view entry) {
  offs_.push_back(keep(entry));
  starts_.push_back(wordStarts(entry));
  recs_.push_back(r);
  ++changes_;
}

std::size_t SearchIndex::slotOf(const void* r) const {
  // Backwards: the records a screen changes or removes are most often the
  // newer ones.
  for (std::size_t i = recs_.size(); i-- > 0;) {
    if (recs_[i] == r) return i;
  }
  return recs_.size();
}

void SearchIndex::update(const void* r, std::string_view entry) {
  std::size_t i = slotOf(r);
  if (i == recs_.size()) return;
  liveBytes_ -= 1 + this->entry(i).size();
  offs_[i] = keep(entry);
  starts_[i] = wordStarts(entry);
  ++changes_;
  if (storedBytes_ > 2 * liveBytes_ + kBlockBytes) pack();
}

void SearchIndex::remove(const void* r) {
  std::size_t i = slotOf(r);
  if (i == recs_.size()) return;
  liveBytes_ -= 1 + entry(i).size();
  recs_[i] = nullptr;
  ++dead_;
  ++changes_;
  if (dead_ * 2 > recs_.size() + 1024 || storedBytes_ > 2 * liveBytes_ + kBlockBytes) pack();
}

// Drops the slots of unlinked records and the bytes no slot points at.
void SearchIndex::pack() {
  std::vector<std::unique_ptr<char[]>> oldBlocks;
  oldBlocks.swap(blocks_);
  std::vector<uint32_t> oldOffs;
  oldOffs.swap(offs_);
  std::vector<const void*> oldRecs;
  oldRecs.swap(recs_);
  std::vector<uint32_t> oldStarts;
  oldStarts.swap(starts_);
  used_ = kBlockBytes;
  storedBytes_ = liveBytes_ = 0;
  dead_ = 0;
  recs_.reserve(oldRecs.size());
  offs_.reserve(oldRecs.size());
  starts_.reserve(oldRecs.size());
  for (std::size_t i = 0; i < oldRecs.size(); ++i) {
    if (oldRecs[i] == nullptr) continue;
    const char* p = oldBlocks[oldOffs[i] >> kOffsetBits].get() + (oldOffs[i] & kOffsetMask);
    offs_.push_back(keep(std::string_view(p + 1, static_cast<uint8_t>(*p))));
    starts_.push_back(oldStarts[i]);
    recs_.push_back(oldRecs[i]);
  }
  ++changes_;
}

void SearchIndex::reserve(std::size_t more) {
  recs_.reserve(recs_.size() + more);
  offs_.reserve(offs_.size() + more);
  starts_.reserve(starts_.size() + more);
}

void SearchIndex::clear() {
  blocks_.clear();
  blocks_.shrink_to_fit();
  recs_ = {};
  offs_ = {};
  starts_ = {};
  used_ = kBlockBytes;
  dead_ = liveBytes_ = storedBytes_ = 0;
  ++changes_;
}

}  // namespace store
