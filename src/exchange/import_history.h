// The import's side of the history of changes: a line per added record and
// per field an update changed, kept durably with the save that stores them
// (store/history.h), so that a crash leaves both or neither.
#pragma once

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "store/history.h"
#include "store/record_file.h"
#include "store/record_list.h"
#include "store/register_history.h"
#include "store/value_rules.h"

namespace exchange {

// Listens to the import's list, as the journal listens to the screens'.
template <typename Rec>
class ImportHistory final : public ListObserver<Rec> {
 public:
  ImportHistory(const std::string& dataDir, const char* name, std::span<const rules::Field> fields)
      : history_(dataDir, store::localHistoryTime), words_(history_, name, fields, cp437::toUtf8) {}
  ~ImportHistory() {
    if (list_ != nullptr && list_->observer() == this) list_->setObserver(nullptr);
  }
  ImportHistory(const ImportHistory&) = delete;
  ImportHistory& operator=(const ImportHistory&) = delete;

  // From here on what the import does to list makes history lines.
  void watch(RecordList<Rec>& list) {
    list_ = &list;
    list.setObserver(this);
  }

  // Saves the register, with its lines, durably together.
  void save(store::RecordFile& file) {
    list_->setObserver(nullptr);
    history_.recoverReplacement();
    history_.open();
    // The new file's first bytes: the list from its last record, link
    // bytes zero, as the save writes them.
    std::string start;
    std::size_t records = 0;
    list_->forEachFromLast([&](const Rec& r) {
      if (start.size() < store::History::kReplacementHashBytes) {
        const std::size_t at = start.size();
        start.append(reinterpret_cast<const char*>(&r), sizeof(Rec));
        std::memset(start.data() + at + sizeof(Rec) - 8, 0, 8);
      }
      ++records;
    });
    const std::vector<store::History::Group> groups = {
        store::History::Group{file.path(), records * sizeof(Rec),
                              store::History::replacementHash(start), history_.make(lines_)}};
    history_.beginReplacement(groups);
    store::saveFile(file, *list_);
    history_.endReplacement(groups);
  }

 private:
  void appended(const Rec& r) override { lines_.push_back(words_.line(&r, store::kOpImportacion)); }
  void unlinking(const Rec&) override {}
  void changedInPlace(const Rec& r) override {
    lines_.push_back(words_.line(&r, store::kOpImportacion));
  }
  void changedFrom(const Rec& before, const Rec& r) override {
    std::vector<store::HistoryLine> c = words_.changes(&before, &r, store::kOpImportacion);
    lines_.insert(lines_.end(), c.begin(), c.end());
  }
  void saving() override {}
  void saved() override {}

  store::History history_;
  store::RegisterHistory words_;
  RecordList<Rec>* list_ = nullptr;
  std::vector<store::HistoryLine> lines_;
};

}  // namespace exchange
