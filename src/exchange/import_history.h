// The import's side of the history of changes: a line per imported row,
// kept durably with the save that stores the rows (store/history.h), so
// that a crash leaves both or neither.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "store/history.h"
#include "store/record_file.h"
#include "store/record_list.h"
#include "store/register_history.h"

namespace exchange {

// Saves the register whose last `added` records the import appended, with
// their history lines.
template <typename Info, typename Rec>
void saveWithHistory(const Info& info, const std::string& dataDir, store::RecordFile& file,
                     RecordList<Rec>& list, std::size_t added) {
  store::History history(dataDir, store::localHistoryTime);
  history.recoverReplacement();
  history.open();
  store::RegisterHistory words(history, info.name, info.fields, cp437::toUtf8);
  std::vector<store::HistoryLine> lines;
  std::string start;  // the new file's first bytes: the list from its last record
  std::size_t records = 0;
  list.forEachFromLast([&](const Rec& r) {
    if (records < added) lines.push_back(words.line(&r, store::kOpImportacion));
    if (start.size() < store::History::kReplacementHashBytes) {
      const std::size_t at = start.size();
      start.append(reinterpret_cast<const char*>(&r), sizeof(Rec));
      std::memset(start.data() + at + sizeof(Rec) - 8, 0, 8);  // link bytes, as saved
    }
    ++records;
  });
  std::reverse(lines.begin(), lines.end());  // in the rows' order
  const std::vector<store::History::Group> groups = {
      store::History::Group{file.path(), records * sizeof(Rec),
                            store::History::replacementHash(start), history.make(lines)}};
  history.beginReplacement(groups);
  store::saveFile(file, list);
  history.endReplacement(groups);
}

}  // namespace exchange
