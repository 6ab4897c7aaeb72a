// RegisterJournal<Rec>: one register's side of the change journal. It
// listens to the register's list and journals each change the screens make,
// naming the record by its position; and it replays a journaled change
// through the very same list operations, which journal it again as a change
// not yet saved.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "store/journal.h"
#include "store/position_index.h"
#include "store/record_file.h"
#include "store/record_list.h"

namespace store {

// Loads the open file onto the list from its final record to record 0: the
// list a run had whose save wrote this file.
template <typename Rec>
void loadFileReversed(RecordFile& file, RecordList<Rec>& list) {
  const std::size_t count = file.size();
  file.seek(count);
  if (!file.atEnd()) file.fail(kShortRead, "loadFile");  // a partial final record
  std::vector<Rec> block(std::min(count, kLoadRunBytes / sizeof(Rec)));
  for (std::size_t end = count; end > 0;) {
    const std::size_t k = std::min(end, block.size());
    file.seek(end - k);
    if (file.readBlock(block.data(), k * sizeof(Rec)) != k * sizeof(Rec)) {
      file.fail(kShortRead, "loadFile");
    }
    for (std::size_t i = k; i-- > 0;) {
      std::memset(reinterpret_cast<unsigned char*>(&block[i]) + sizeof(Rec) - 8, 0, 8);
      list.appendRecord(block[i]);
    }
    end -= k;
  }
  file.seek(count);
  list.markSaved();
}

template <typename Rec>
class RegisterJournal final : public ListObserver<Rec>, public JournalReplayer {
 public:
  RegisterJournal(Journal& journal, uint8_t reg, RecordFile& file, RecordList<Rec>& list)
      : journal_(journal), reg_(reg), file_(file), list_(list) {
    journal.addRegister(reg, file.path(), sizeof(Rec), *this);
  }
  ~RegisterJournal() {
    if (list_.observer() == this) list_.setObserver(nullptr);
  }
  RegisterJournal(const RegisterJournal&) = delete;
  RegisterJournal& operator=(const RegisterJournal&) = delete;

  // The start-up step of the register: opens and loads its file in the
  // order `how` says, then journals every change of the list.
  void open(const RegisterRecovery& how) {
    list_.clear();
    if (!file_.open()) file_.create();
    if (how.reversed) {
      loadFileReversed(file_, list_);
    } else {
      loadFile(file_, list_);
    }
    index_.reset(file_.size());
    list_.setObserver(this);
  }

  // A record whose key another register holds cannot be added here (a
  // teacher is a tutor or an advisor, never both): the screens refuse it.
  void setKeyTakenElsewhere(std::function<bool(const Rec&)> taken) {
    keyTakenElsewhere_ = std::move(taken);
  }

  // Carries out one journaled change of this register as a screen does,
  // checked as the screens check it: an added key is new (in this register
  // and, for teachers, in the other), a change keeps its record's key, the
  // position is the list's. Otherwise nothing is done and the reason given.
  const char* replay(const JournalEntry& e) override {
    if (e.record.size() != sizeof(Rec)) return "its record is not of this register";
    Rec rec;
    std::memcpy(static_cast<void*>(&rec), e.record.data(), sizeof(Rec));
    if (e.op == JournalOp::kAppend) {
      if (e.position != index_.size()) return "it adds a record at a position the list has not";
      if (list_.findRecord(rec.key()) != nullptr) return "it adds a key the register holds";
      if (keyTakenElsewhere_ && keyTakenElsewhere_(rec)) {
        return "it adds a teacher the other teachers' register holds";
      }
      list_.appendRecord(rec);
      return nullptr;
    }
    if (e.position >= index_.size()) return "it names a position the list has not";
    ensureIndex();
    Rec* r = const_cast<Rec*>(static_cast<const Rec*>(index_.at(e.position)));
    if (e.op == JournalOp::kUnlink) {
      if (bytesOf(*r) != e.record) return "it deletes a record that is not the one stored there";
      list_.unlinkRecord(r);
      return nullptr;
    }
    if (e.op == JournalOp::kModify && r->key() == rec.key()) {
      ChangeGuard guard(list_, *r);
      *r = rec;
      return nullptr;
    }
    return "it changes the key of a stored record";
  }

 private:
  void appended(const Rec& r) override {
    journal_.record(reg_, JournalOp::kAppend, index_.size(), bytesOf(r));
    index_.appended(&r);
  }
  void unlinking(const Rec& r) override {
    ensureIndex();
    journal_.record(reg_, JournalOp::kUnlink, index_.positionOf(&r), bytesOf(r));
    index_.removed(&r);
  }
  void changedInPlace(const Rec& r) override {
    ensureIndex();
    journal_.record(reg_, JournalOp::kModify, index_.positionOf(&r), bytesOf(r));
  }
  void saving() override { journal_.saving(reg_); }
  void saved() override { journal_.saved(reg_); }

  // The record as journaled: its link bytes as zeros, as on disk.
  std::string_view bytesOf(const Rec& r) {
    std::memcpy(bytes_, &r, sizeof(Rec));
    std::memset(bytes_ + sizeof(Rec) - 8, 0, 8);
    return std::string_view(bytes_, sizeof(Rec));
  }
  // The first change that needs positions indexes the list once.
  void ensureIndex() {
    if (index_.built()) return;
    std::vector<const void*> inOrder;
    inOrder.reserve(index_.size());
    list_.forEachFromLast([&](const Rec& r) { inOrder.push_back(&r); });
    std::reverse(inOrder.begin(), inOrder.end());
    index_.build(std::move(inOrder));
  }

  Journal& journal_;
  uint8_t reg_;
  RecordFile& file_;
  RecordList<Rec>& list_;
  PositionIndex index_;
  std::function<bool(const Rec&)> keyTakenElsewhere_;
  char bytes_[sizeof(Rec)];
};

}  // namespace store
