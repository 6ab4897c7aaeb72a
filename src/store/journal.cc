// The change journal on disk: entries appended with pwrite and fdatasync;
// cut back by writing what is still pending to a new file and renaming it
// over the journal; read back at start-up as a stream, entry by entry.
#include "store/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "store/crc32c.h"
#include "store/journal_format.h"
#include "store/runtime_error.h"

namespace store {

namespace {

using journal_format::get32;
using journal_format::get64;
using journal_format::kMagic;
using journal_format::kRegisterBytes;
using journal_format::kReversedFlag;
using journal_format::put32;
using journal_format::put64;

}  // namespace

Journal::Journal(std::string dataDir)
    : dir_(std::move(dataDir)), path_(dir_ + "/" + kJournalFileName), dataDir_(dir_) {}

namespace {
const std::string kNewJournalName = std::string(".") + kJournalFileName + ".new";
}  // namespace

Journal::~Journal() {
  if (fd_ >= 0) ::close(fd_);
  closeFound();
}

void Journal::closeFound() {
  if (foundFd_ >= 0) ::close(std::exchange(foundFd_, -1));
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
  if (!dataDir_.ok()) fail(dataDir_.error());
  dataDir_.removeFile(kNewJournalName);  // a rewrite a crash cut short; the journal is whole
  // Not through a link, and never waiting on a FIFO: only a regular file
  // can be a journal this program wrote.
  int fd = dataDir_.openFile(kJournalFileName, O_RDONLY);
  if (fd < 0) {
    if (errno == ENOENT) return false;
    int err = errno;
    std::fprintf(stderr, "orvi: %s\n", refusalText(path_, err).c_str());
    fail(err);
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    fail(err);
  }
  foundFd_ = fd;
  foundSize_ = static_cast<uint64_t>(st.st_size);
  foundJournal_ = true;
  parseFound();
  return true;
}

bool Journal::readEntry(uint64_t at, JournalEntry& e) {
  std::size_t largest = 0;
  for (const Register& r : regs_) largest = std::max(largest, r.recordSize);
  const uint64_t left = foundSize_ - at;
  if (left < kEntryOverhead) return false;
  char head[5];
  if (::pread(foundFd_, head, 5, static_cast<off_t>(at)) != 5) return false;
  const uint32_t length = get32(head);
  // No entry is longer than the largest record (or, for a history line,
  // than the longest line): what claims more is not read.
  if (head[4] == static_cast<char>(JournalOp::kNote)) largest = std::max(largest, kMaxNoteBytes);
  if (length < kEntryOverhead || length > left || length > kEntryOverhead + largest) return false;
  entryBytes_.resize(length);
  std::size_t got = 0;
  while (got < length) {
    ssize_t n =
        ::pread(foundFd_, entryBytes_.data() + got, length - got, static_cast<off_t>(at + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  const char* p = entryBytes_.data();
  const uint8_t op = static_cast<uint8_t>(p[4]);
  const uint8_t n = static_cast<uint8_t>(p[5]);
  const std::size_t recordBytes = length - kEntryOverhead;
  const bool fits =
      n >= 1 && n <= kRegisters && regs_[n - 1].known && p[6] == 0 && p[7] == 0 && op >= 1 &&
      op <= 5 &&
      (op == 5 ? noteFits(recordBytes) : recordBytes == (op == 4 ? 0 : regs_[n - 1].recordSize)) &&
      get32(p + length - 4) == crc32c(p, length - 4);
  if (!fits) return false;
  e = JournalEntry{static_cast<JournalOp>(op), n, get64(p + 8),
                   std::string_view(p + 16, recordBytes)};
  return true;
}

void Journal::parseFound() {
  char h[kHeaderBytes];
  bool headerOk = foundSize_ >= kHeaderBytes &&
                  ::pread(foundFd_, h, kHeaderBytes, 0) == static_cast<ssize_t>(kHeaderBytes) &&
                  std::memcmp(h, kMagic, sizeof kMagic) == 0 &&
                  get32(h + kHeaderBytes - 4) == crc32c(h, kHeaderBytes - 4);
  FileIdentity base[kRegisters];
  bool reversed[kRegisters] = {};
  for (int i = 0; headerOk && i < kRegisters; ++i) {
    const char* p = h + sizeof kMagic + i * kRegisterBytes;
    if (get32(p) != regs_[i].recordSize) headerOk = false;
    reversed[i] = (get32(p + 4) & kReversedFlag) != 0;
    base[i] = FileIdentity{get64(p + 8), get64(p + 16), get64(p + 24)};
  }
  if (!headerOk) {
    damaged_ = true;
    return;
  }

  // Whole entries up to the first that does not hold together.
  bool savingSeen[kRegisters] = {};
  uint64_t at = kHeaderBytes;
  JournalEntry e{};
  while (at < foundSize_) {
    if (!readEntry(at, e)) {
      // A crash while the last entry was written leaves part of one entry;
      // more than that after a bad entry is damage.
      std::size_t largest = 0;
      for (const Register& r : regs_) largest = std::max(largest, r.recordSize);
      char op = 0;  // a history line cut short may be longer than any record
      if (::pread(foundFd_, &op, 1, static_cast<off_t>(at + 4)) == 1 &&
          op == static_cast<char>(JournalOp::kNote)) {
        largest = std::max(largest, kMaxNoteBytes);
      }
      if (foundSize_ - at <= kEntryOverhead + largest) {
        torn_ = true;
      } else {
        damaged_ = true;
      }
      break;
    }
    if (e.op == JournalOp::kSaving) savingSeen[e.reg - 1] = true;
    at += kEntryOverhead + e.record.size();
  }
  foundEnd_ = at;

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
}

RegisterRecovery Journal::recoveryOf(uint8_t n) const {
  return reg(n).recovery;
}

std::size_t Journal::replay() {
  if (foundFd_ < 0) return 0;
  replaying_ = true;
  std::size_t done = 0;
  JournalEntry e{};
  for (uint64_t at = kHeaderBytes; at < foundEnd_; at += kEntryOverhead + e.record.size()) {
    if (!readEntry(at, e)) {
      // The file changed under the start: what follows is not replayed.
      misfit_ = 1;
      misfitReason_ = "the journal changed while it was read";
      break;
    }
    if (e.op == JournalOp::kSaving || e.op == JournalOp::kNote || !reg(e.reg).recovery.replay) {
      continue;
    }
    if (const char* why = reg(e.reg).replayer->replay(e); why != nullptr) {
      misfit_ = e.reg;
      misfitReason_ = why;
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
  closeFound();
  rewrite();
  return leftOut;
}

void Journal::keepCopy() {
  // An existing copy is replaced; a link or a FIFO of that name is refused.
  int fd = dataDir_.openFile(kUnreplayedFileName, O_WRONLY | O_TRUNC, true);
  if (fd < 0) {
    int err = errno;
    std::fprintf(stderr, "orvi: %s\n", refusalText(dir_ + "/" + kUnreplayedFileName, err).c_str());
    fail(err);
  }
  std::vector<char> buf(1 << 16);
  for (uint64_t at = 0; at < foundSize_;) {
    ssize_t got = ::pread(foundFd_, buf.data(),
                          static_cast<std::size_t>(std::min<uint64_t>(buf.size(), foundSize_ - at)),
                          static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // the journal is shorter now: what there was is kept
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(got)) {
      ssize_t n = ::write(fd, buf.data() + done, static_cast<std::size_t>(got) - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        int err = n < 0 ? errno : kShortWrite;
        ::close(fd);
        fail(err);
      }
      done += static_cast<std::size_t>(n);
    }
    at += static_cast<uint64_t>(got);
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
  // Made anew, never through a link; shared as the directory is: another
  // member's run must replay it.
  if (int err = dataDir_.removeFile(kNewJournalName); err != 0) fail(err);
  int fd = dataDir_.createFile(kNewJournalName, O_RDWR);
  if (fd < 0) fail(errno);
  std::swap(fd, fd_);
  end_ = 0;
  std::string bytes = header();
  for (const Register& r : regs_) bytes += r.pending;
  bytes += more;
  appendDurably(bytes);
  if (int err = dataDir_.rename(kNewJournalName, kJournalFileName); err != 0) fail(err);
  if (fd >= 0) ::close(fd);  // the journal just replaced
  syncDirectory();
}

void Journal::removeFile() {
  flushHistory();
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  end_ = 0;
  if (int err = dataDir_.removeFile(kJournalFileName); err != 0) fail(err);
  syncDirectory();
}

void Journal::syncDirectory() {
  if (int err = dataDir_.sync(); err != 0) fail(err);
}

// --- The history's notes -------------------------------------------------

bool Journal::noteFits(std::size_t bytes) {
  return bytes > 7 && bytes <= kMaxNoteBytes;  // the month, then the line
}

HistoryNote Journal::noteOf(const JournalEntry& e) {
  return HistoryNote{std::string(e.record.substr(0, 7)), e.position,
                     std::string(e.record.substr(7))};
}

void Journal::recoverHistory() {
  if (history_ == nullptr || foundFd_ < 0) return;
  // The lines of each whole change, in order; lines with no whole change
  // after them (a crash cut the write short) are not taken.
  std::vector<HistoryNote> held;
  JournalEntry e{};
  for (uint64_t at = kHeaderBytes; at < foundEnd_; at += kEntryOverhead + e.record.size()) {
    if (!readEntry(at, e)) break;  // changed under the start, as replay() says
    if (e.op == JournalOp::kNote) {
      if (held.size() < kMaxNotesPerChange) held.push_back(noteOf(e));
      continue;
    }
    if (e.op != JournalOp::kSaving) {
      for (const HistoryNote& n : held) history_->recoverNote(n);
      foundNotes_ += held.size();
    }
    held.clear();
  }
  recoveredNotes_ = history_->endRecovery();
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
