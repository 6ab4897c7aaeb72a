// The change journal, orvi.journal in the data directory: every change the
// screens make to a register is appended and made durable before the next
// key is read, so a crash loses nothing confirmed. When a register's file is
// saved, the journal is cut back to what the saved files do not hold yet;
// after the ordinary end it is gone. The format is in the README.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/data_dir.h"

namespace store {

inline constexpr const char* kJournalFileName = "orvi.journal";
// A copy of a journal found at start-up that could not be replayed whole.
inline constexpr const char* kUnreplayedFileName = "orvi.journal.unreplayed";

enum class JournalOp : uint8_t {
  kAppend = 1,  // the record, appended at `position` (the list's length)
  kUnlink = 2,  // the record at `position`, as it was, taken out
  kModify = 3,  // the record at `position` now holds these bytes
  kSaving = 4,  // the register's file is about to be saved (no record)
};

struct JournalEntry {
  JournalOp op;
  uint8_t reg;  // register number, 1 to 4
  uint64_t position;
  std::string_view record;  // record bytes, link bytes zero; empty for kSaving
};

// What a data file was when the journal last took it as its base.
struct FileIdentity {
  uint64_t size = 0;
  uint64_t inode = 0;
  uint64_t mtimeNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

// How start-up takes one register from a journal left by a run that did not
// end through its saves.
struct RegisterRecovery {
  // The list is the file read from its end: the file was saved by that run,
  // which keeps its list in the reverse of the saved order.
  bool reversed = false;
  // The journal's changes of this register are replayed onto the list.
  bool replay = false;
  // The file is not the one the journal was kept against and was not saved
  // by that run: its journaled changes cannot be placed and are dropped.
  bool foreign = false;
};

// A register's side of replaying: carries out one journaled change of its
// register, checked as the screens check it, or says why it does not fit.
class JournalReplayer {
 public:
  // nullptr when done; otherwise (nothing done) the reason, in English.
  virtual const char* replay(const JournalEntry& e) = 0;

 protected:
  ~JournalReplayer() = default;
};

class Journal {
 public:
  static constexpr std::size_t kHeaderBytes = 140;
  static constexpr std::size_t kEntryOverhead = 20;  // fixed part of an entry
  static constexpr int kRegisters = 4;

  explicit Journal(std::string dataDir);
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // Makes register `reg` (1 to 4) known: its data file, record size and
  // who replays its changes.
  void addRegister(uint8_t reg, std::string dataFile, std::size_t recordSize,
                   JournalReplayer& replayer);

  // Start-up, before the registers load: reads a journal a crashed run left,
  // if any. Returns whether there was one.
  bool open();
  RegisterRecovery recoveryOf(uint8_t reg) const;
  // The found journal ended in an entry cut short (a crash while it was
  // written), ignored.
  bool endedTorn() const { return torn_; }
  // The found journal was damaged beyond a torn last entry: its start or an
  // entry before its end does not hold together. What follows is ignored.
  bool damaged() const { return damaged_; }
  // Start-up, after loading: replays, in order, the found journal's whole
  // entries of the registers whose recovery says replay, through their
  // replayers, which keep them as changes not yet saved (not written
  // again). Stops at the first that does not fit. Returns how many were
  // replayed.
  std::size_t replay();
  // After replay(): the register of the entry that did not fit, or 0, and
  // why it did not (English, for the messages of start-up).
  uint8_t misfit() const { return misfit_; }
  const std::string& misfitReason() const { return misfitReason_; }
  // Start-up, after replaying: the journal on disk now holds exactly the
  // replayed changes (or is removed when it would say nothing). When anything
  // found was left out (damage, a foreign file, an entry that did not fit),
  // the journal found is first copied to kUnreplayedFileName; returns
  // whether it was.
  bool endReplay();

  // A change, durable on disk when this returns.
  void record(uint8_t reg, JournalOp op, uint64_t position, std::string_view recordBytes);
  // Around the save of register reg's file. The journal stays (if only its
  // header) until finish(): it also records which lists are their files
  // reversed, as every list is once saved.
  void saving(uint8_t reg);
  void saved(uint8_t reg);
  // The ordinary end, before its saves: marks them all at once, so that the
  // saves that follow need no cut-back each (a crash among them finds every
  // save marked, and each file tells by its identity whether it was saved).
  void savingAll();
  // The ordinary end, after every register was saved: removes the journal.
  void finish();

  // Whether the journal file exists at the moment.
  bool active() const { return fd_ >= 0; }

  // The entry's bytes as written to the file.
  static std::string encode(uint8_t reg, JournalOp op, uint64_t position,
                            std::string_view recordBytes);

 private:
  struct Register {
    std::string path;
    std::size_t recordSize = 0;
    bool known = false;
    bool reversed = false;  // the list is the file in reverse order
    std::string pending;    // encoded changes its file does not hold yet
    JournalReplayer* replayer = nullptr;
    // From the journal found at start-up:
    RegisterRecovery recovery;
  };
  Register& reg(uint8_t n) { return regs_[n - 1]; }
  const Register& reg(uint8_t n) const { return regs_[n - 1]; }
  FileIdentity identityOf(const Register& r) const;
  std::string header() const;
  // Writes header, pending changes and `more` to a new file and renames it
  // over the journal.
  void writeFile(std::string_view more = {});
  // writeFile, or removes the journal when it would say nothing: no change
  // pending and every list in its file's order.
  void rewrite();
  void removeFile();
  void appendDurably(std::string_view bytes);
  void syncDirectory();
  void parseFound();
  // Reads the found journal's entry at `at` into entry_ (a view into
  // entryBytes_); false when it is not whole and sound.
  bool readEntry(uint64_t at, JournalEntry& e);
  void keepCopy();
  void closeFound();
  [[noreturn]] void fail(int err);

  std::string dir_;
  std::string path_;
  // The data directory, by descriptor: the journal and its copies are its
  // entries, never followed through a link.
  DataDir dataDir_;
  Register regs_[kRegisters];
  int fd_ = -1;
  off_t end_ = 0;  // where the next entry goes
  bool replaying_ = false;
  bool ending_ = false;  // savingAll() has marked the ordinary end's saves
  bool foundJournal_ = false;
  bool torn_ = false;
  bool damaged_ = false;
  uint8_t misfit_ = 0;
  std::string misfitReason_;
  // The journal found at start-up, read as a stream (its length bounds no
  // memory): its descriptor, size and the end of its whole entries.
  int foundFd_ = -1;
  uint64_t foundSize_ = 0;
  uint64_t foundEnd_ = 0;
  std::string entryBytes_;
};

}  // namespace store
