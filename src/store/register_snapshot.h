// A register as the program running on a data directory has it now, read
// from outside that program: its data file plus the confirmed changes in the
// change journal, taken as start-up would take them. Read-only: no lock is
// taken and nothing is written, so the window program is never held up. The
// records stream from the file; only the journal's own records and, when the
// journal changes the register, one number per record are kept in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace store {

class RegisterSnapshot {
 public:
  // Compares the keys (first field) of two records of the register.
  using SameKey = bool (*)(const void* a, const void* b);

  RegisterSnapshot() = default;
  ~RegisterSnapshot();
  RegisterSnapshot(const RegisterSnapshot&) = delete;
  RegisterSnapshot& operator=(const RegisterSnapshot&) = delete;

  // Takes register `reg` (its number in the journal) of dataDir, whose data
  // file is fileName with records of recordSize bytes. False with a one-line
  // reason in `error` (a missing or unreadable directory, a damaged data
  // file, an unreadable journal). A missing data file is an empty register.
  // A journal that cannot be used whole is used as far as start-up would use
  // it, and `note` says so (empty otherwise).
  bool open(const std::string& dataDir, const std::string& fileName, uint8_t reg,
            std::size_t recordSize, SameKey sameKey, std::string& error, std::string& note);

  // Records in the register's list, the first appended at 0.
  std::size_t size() const { return size_; }
  // The record at list position i, or nullptr when the file could not be
  // read (errno set). Fastest walked from size() - 1 down to 0, the
  // listing's order; valid until the next call.
  const void* record(std::size_t i);

 private:
  static constexpr uint32_t kFromJournal = 0x80000000u;
  bool load(const std::string& dataDir, const std::string& fileName, std::string& error,
            std::string& note, bool& retry);
  const void* fileRecord(std::size_t k);
  // The record that list entry src stands for.
  const void* sourceRecord(uint32_t src);

  uint8_t reg_ = 0;
  std::size_t recordSize_ = 0;
  SameKey sameKey_ = nullptr;
  int fd_ = -1;
  std::size_t fileRecords_ = 0;
  bool reversed_ = false;  // the list is the file read from its end
  std::size_t size_ = 0;
  // Where each list position's record is, when the journal changed the
  // register: a file record's number, or kFromJournal | its place in
  // journalRecords_. Empty when the list is the file alone.
  std::vector<uint32_t> map_;
  bool mapped_ = false;
  std::string journalRecords_;
  // A block of the file read at once.
  std::vector<char> block_;
  std::size_t blockFirst_ = 0, blockCount_ = 0;
};

// Calls f(const Rec&) for every record of the snapshot in the listing's
// order (the last appended first). False when the file could not be read.
template <typename Rec, typename F>
bool forEachFromLast(RegisterSnapshot& snapshot, F&& f) {
  for (std::size_t i = snapshot.size(); i-- > 0;) {
    const void* r = snapshot.record(i);
    if (r == nullptr) return false;
    f(*static_cast<const Rec*>(r));
  }
  return true;
}

// The key comparison of Rec for RegisterSnapshot::open.
template <typename Rec>
bool sameKeyOf(const void* a, const void* b) {
  return static_cast<const Rec*>(a)->key().view() == static_cast<const Rec*>(b)->key().view();
}

}  // namespace store
