// The change journal on disk: entries appended with pwrite and fdatasync;
// cut back by writing what is still pending to a new file and renaming it
// over the journal; read back whole at start-up.
#include "store/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "store/crc32c.h"
#include "store/paths.h"
#include "store/runtime_error.h"
#include "store/shared_files.h"

namespace store {

namespace {

constexpr char kMagic[8] = {'O', 'R', 'V', 'I', 'J', 'N', 'L', '1'};
constexpr std::size_t kRegisterBytes = 32;  // per register in the header
constexpr uint32_t kReversedFlag = 1;

void put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
void put64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
uint32_t get32(const char* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(p[i]);
  return v;
}
uint64_t get64(const char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(p[i]);
  return v;
}

}  // namespace

Journal::Journal(std::string dataDir)
    : dir_(std::move(dataDir)),
      path_(dir_ + "/" + kJournalFileName),
      tmpPath_(dir_ + "/." + kJournalFileName + ".new") {}

Journal::~Journal() {
  if (fd_ >= 0) ::close(fd_);
}

void Journal::addRegister(uint8_t n, std::string dataFile, std::size_t recordSize,
                          JournalReplayer& replayer) {
  Register& r = reg(n);
  r.replayer = &replayer;
  r.path = std::move(dataFile);
  r.recordSize = recordSize;
  r.known = true;
}

void Journal::fail(int err) {
  std::string where = std::string("journal ") + kJournalFileName;
  runtimeError(err, where.c_str());
}

std::string Journal::encode(uint8_t reg, JournalOp op, uint64_t position,
                            std::string_view recordBytes) {
  std::string e;
  e.reserve(kEntryOverhead + recordBytes.size());
  put32(e, static_cast<uint32_t>(kEntryOverhead + recordBytes.size()));
  e.push_back(static_cast<char>(op));
  e.push_back(static_cast<char>(reg));
  e.append(2, '\0');
  put64(e, position);
  e.append(recordBytes);
  put32(e, crc32c(e.data(), e.size()));
  return e;
}

FileIdentity Journal::identityOf(const Register& r) const {
  struct stat st;
  if (::stat(r.path.c_str(), &st) != 0) return {};
  return FileIdentity{static_cast<uint64_t>(st.st_size), static_cast<uint64_t>(st.st_ino),
                      static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000000000u +
                          static_cast<uint64_t>(st.st_mtim.tv_nsec)};
}

std::string Journal::header() const {
  std::string h(kMagic, sizeof kMagic);
  for (const Register& r : regs_) {
    FileIdentity id = r.known ? identityOf(r) : FileIdentity{};
    put32(h, static_cast<uint32_t>(r.recordSize));
    put32(h, r.reversed ? kReversedFlag : 0);
    put64(h, id.size);
    put64(h, id.inode);
    put64(h, id.mtimeNs);
  }
  put32(h, crc32c(h.data(), h.size()));
  return h;
}

// --- Start-up -----------------------------------------------------------

bool Journal::open() {
  ::unlink(tmpPath_.c_str());  // a rewrite a crash cut short; the journal is whole
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return false;
    fail(errno);
  }
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      fail(err);
    }
    if (n == 0) break;
    found_.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  foundJournal_ = true;
  parseFound();
  return true;
}

void Journal::parseFound() {
  const std::string& b = found_;
  bool headerOk = b.size() >= kHeaderBytes && std::memcmp(b.data(), kMagic, sizeof kMagic) == 0 &&
                  get32(b.data() + kHeaderBytes - 4) == crc32c(b.data(), kHeaderBytes - 4);
  FileIdentity base[kRegisters];
  bool reversed[kRegisters] = {};
  for (int i = 0; headerOk && i < kRegisters; ++i) {
    const char* p = b.data() + sizeof kMagic + i * kRegisterBytes;
    if (get32(p) != regs_[i].recordSize) headerOk = false;
    reversed[i] = (get32(p + 4) & kReversedFlag) != 0;
    base[i] = FileIdentity{get64(p + 8), get64(p + 16), get64(p + 24)};
  }
  if (!headerOk) {
    damaged_ = true;
    return;
  }

  // Whole entries up to the first that does not hold together.
  std::vector<JournalEntry> entries;
  std::vector<HistoryNote> heldNotes;  // waiting for the change they belong to
  bool savingSeen[kRegisters] = {};
  std::size_t at = kHeaderBytes;
  while (at < b.size()) {
    const char* p = b.data() + at;
    std::size_t left = b.size() - at;
    uint32_t length = left >= 4 ? get32(p) : 0;
    bool whole = left >= kEntryOverhead && length >= kEntryOverhead && length <= left;
    uint8_t op = whole ? static_cast<uint8_t>(p[4]) : 0;
    uint8_t n = whole ? static_cast<uint8_t>(p[5]) : 0;
    std::size_t recordBytes = length - kEntryOverhead;
    bool fits = whole && n >= 1 && n <= kRegisters && regs_[n - 1].known && p[6] == 0 &&
                p[7] == 0 && op >= 1 && op <= 5 &&
                (op == 5 ? noteFits(recordBytes)
                         : recordBytes == (op == 4 ? 0 : regs_[n - 1].recordSize)) &&
                get32(p + length - 4) == crc32c(p, length - 4);
    if (!fits) {
      // A crash while the last entry was written leaves part of one entry;
      // more than that after a bad entry is damage.
      std::size_t largest =
          left > 4 && p[4] == static_cast<char>(JournalOp::kNote) ? kMaxNoteBytes : 0;
      for (const Register& r : regs_) largest = std::max(largest, r.recordSize);
      if (left <= kEntryOverhead + largest) {
        torn_ = true;
      } else {
        damaged_ = true;
      }
      break;
    }
    JournalEntry e{static_cast<JournalOp>(op), n, get64(p + 8),
                   std::string_view(p + 16, recordBytes)};
    if (e.op == JournalOp::kNote) {
      heldNotes.push_back(noteOf(e));
    } else if (e.op == JournalOp::kSaving) {
      savingSeen[n - 1] = true;
      heldNotes.clear();
    } else {
      entries.push_back(e);
      takeNotes(heldNotes);
    }
    at += length;
  }

  for (int i = 0; i < kRegisters; ++i) {
    Register& r = regs_[i];
    if (!r.known) continue;
    RegisterRecovery& how = r.recovery;
    if (identityOf(r) == base[i]) {
      how.reversed = reversed[i];
      how.replay = true;
    } else if (savingSeen[i]) {
      // Saved after the journal's last cut-back, before the cut-back that
      // follows every save: the file holds every journaled change.
      how.reversed = true;
    } else {
      how.foreign = true;
    }
    r.reversed = how.reversed;
  }
  for (const JournalEntry& e : entries) {
    if (reg(e.reg).recovery.replay) toReplay_.push_back(e);
  }
}

RegisterRecovery Journal::recoveryOf(uint8_t n) const {
  return reg(n).recovery;
}

std::size_t Journal::replay() {
  replaying_ = true;
  std::size_t done = 0;
  for (const JournalEntry& e : toReplay_) {
    if (!reg(e.reg).replayer->replay(e)) {
      misfit_ = e.reg;
      break;
    }
    ++done;
  }
  replaying_ = false;
  return done;
}

bool Journal::endReplay() {
  if (!foundJournal_) return false;
  bool leftOut = damaged_ || misfit_ != 0;
  for (const Register& r : regs_) leftOut = leftOut || r.recovery.foreign;
  if (leftOut) keepCopy();
  recoverHistory();
  rewrite();
  toReplay_.clear();
  found_.clear();
  return leftOut;
}

void Journal::keepCopy() {
  std::string copy = dir_ + "/" + kUnreplayedFileName;
  int fd = openShared(copy, O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) fail(errno);
  std::size_t done = 0;
  while (done < found_.size()) {
    ssize_t n = ::write(fd, found_.data() + done, found_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int err = n < 0 ? errno : kShortWrite;
      ::close(fd);
      fail(err);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    fail(err);
  }
  ::close(fd);
}

// --- Running ------------------------------------------------------------

void Journal::record(uint8_t n, JournalOp op, uint64_t position, std::string_view recordBytes) {
  std::string e = encode(n, op, position, recordBytes);
  reg(n).pending += e;
  if (replaying_) return;
  if (fd_ < 0) {
    writeFile();  // a new journal: its header, then this entry
  } else {
    appendDurably(e);
  }
}

void Journal::saving(uint8_t n) {
  if (replaying_ || ending_) return;
  // Made durable even with no change pending: once the save is done the
  // list is the file reversed, which a start after a crash must know.
  if (fd_ < 0) writeFile();
  appendDurably(encode(n, JournalOp::kSaving, 0, {}));
}

void Journal::saved(uint8_t n) {
  Register& r = reg(n);
  r.pending.clear();
  r.reversed = true;  // the list stays in the order the file now reverses
  if (!ending_) writeFile();
}

void Journal::savingAll() {
  std::string marks;
  for (int i = 0; i < kRegisters; ++i) {
    if (regs_[i].known) marks += encode(static_cast<uint8_t>(i + 1), JournalOp::kSaving, 0, {});
  }
  if (fd_ < 0) {
    writeFile(marks);
  } else {
    appendDurably(marks);
  }
  ending_ = true;
}

void Journal::finish() {
  removeFile();
}

void Journal::appendDurably(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n =
        ::pwrite(fd_, bytes.data() + done, bytes.size() - done, end_ + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(errno);
    if (n == 0) fail(kShortWrite);
    done += static_cast<std::size_t>(n);
  }
  if (::fdatasync(fd_) != 0) fail(errno);
  end_ += static_cast<off_t>(bytes.size());
}

void Journal::rewrite() {
  bool needed = false;
  for (const Register& r : regs_) needed = needed || !r.pending.empty() || r.reversed;
  if (needed) {
    writeFile();
  } else {
    removeFile();
  }
}

void Journal::writeFile(std::string_view more) {
  flushHistory();
  // Shared as the data files are: another member's run must replay it.
  int fd = openShared(tmpPath_, O_RDWR | O_TRUNC | O_CLOEXEC);
  if (fd < 0) fail(errno);
  std::swap(fd, fd_);
  end_ = 0;
  std::string bytes = header();
  for (const Register& r : regs_) bytes += r.pending;
  bytes += more;
  appendDurably(bytes);
  if (::rename(tmpPath_.c_str(), path_.c_str()) != 0) fail(errno);
  if (fd >= 0) ::close(fd);  // the journal just replaced
  syncDirectory();
}

void Journal::removeFile() {
  flushHistory();
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  end_ = 0;
  if (::unlink(path_.c_str()) != 0) {
    if (errno == ENOENT) return;
    fail(errno);
  }
  syncDirectory();
}

void Journal::syncDirectory() {
  if (int err = store::syncDirectory(dir_); err != 0) fail(err);
}

// --- The history's notes -------------------------------------------------

bool Journal::noteFits(std::size_t bytes) {
  return bytes > 7 && bytes <= kMaxNoteBytes;  // the month, then the line
}

HistoryNote Journal::noteOf(const JournalEntry& e) {
  return HistoryNote{std::string(e.record.substr(0, 7)), e.position,
                     std::string(e.record.substr(7))};
}

void Journal::takeNotes(std::vector<HistoryNote>& held) {
  for (HistoryNote& n : held) foundNotes_.push_back(std::move(n));
  held.clear();
}

void Journal::recoverHistory() {
  if (history_ != nullptr && !foundNotes_.empty()) history_->recover(foundNotes_);
}

void Journal::flushHistory() {
  if (history_ != nullptr) history_->makeDurable();
}

void Journal::recordWithNotes(uint8_t n, JournalOp op, uint64_t position,
                              std::string_view recordBytes, const std::vector<HistoryNote>& notes) {
  if (replaying_ || history_ == nullptr || notes.empty()) {
    record(n, op, position, recordBytes);
    return;
  }
  // The lines first: a crash that cuts the write short leaves a torn
  // change, and lines with no whole change after them are not taken.
  std::string bytes;
  for (const HistoryNote& note : notes) {
    bytes += encode(n, JournalOp::kNote, note.offset, note.month + note.line);
  }
  std::string e = encode(n, op, position, recordBytes);
  bytes += e;
  if (fd_ < 0) {
    writeFile(bytes);  // a new journal: its header, then these
  } else {
    appendDurably(bytes);
  }
  reg(n).pending += e;
  history_->write(notes);
}

void Journal::filesReplaced() {
  for (Register& r : regs_) {
    r.pending.clear();
    r.reversed = false;
  }
  rewrite();
}

}  // namespace store
