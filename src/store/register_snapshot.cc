// Reading a register beside a running program: the data file opened first,
// then the journal read through; the pair is used only when the file's name
// still points at the file opened, so a save in between makes it start over.
// The journal's layout is the one Journal writes (README, "Change journal").
#include "store/register_snapshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "store/crc32c.h"
#include "store/i18n.h"
#include "store/journal.h"
#include "store/journal_format.h"

namespace store {

namespace {

using i18n::format;
using i18n::tr;

using journal_format::get32;
using journal_format::get64;
using journal_format::kMagic;
using journal_format::kRegisterBytes;
using journal_format::kReversedFlag;

constexpr std::size_t kBlockBytes = std::size_t{1} << 18;
constexpr int kAttempts = 200;  // a save in between makes it start over

FileIdentity identityOf(const struct stat& st) {
  return FileIdentity{static_cast<uint64_t>(st.st_size), static_cast<uint64_t>(st.st_ino),
                      static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000000000u +
                          static_cast<uint64_t>(st.st_mtim.tv_nsec)};
}

// Reads until `bytes` are in or the file ends; -1 on an error.
ssize_t readFull(int fd, char* buf, std::size_t bytes) {
  std::size_t done = 0;
  while (done < bytes) {
    ssize_t n = ::read(fd, buf + done, bytes - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

struct Change {
  JournalOp op;
  uint64_t position;
  std::size_t record;  // its number in journalRecords_
};

}  // namespace

RegisterSnapshot::~RegisterSnapshot() {
  if (fd_ >= 0) ::close(fd_);
}

bool RegisterSnapshot::open(const std::string& dataDir, const std::string& fileName, uint8_t reg,
                            std::size_t recordSize, SameKey sameKey, std::string& error,
                            std::string& note) {
  reg_ = reg;
  recordSize_ = recordSize;
  sameKey_ = sameKey;
  struct stat st;
  if (::stat(dataDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = format(tr("orvi: the data directory %s does not exist"), dataDir);
    return false;
  }
  for (int attempt = 1;; ++attempt) {
    bool retry = false;
    note.clear();
    if (load(dataDir, fileName, error, note, retry)) return true;
    if (!retry) return false;
    if (attempt == kAttempts) {
      error = format(tr("orvi: %s kept changing while it was read; try again"), fileName);
      return false;
    }
    ::usleep(2000);
  }
}

bool RegisterSnapshot::load(const std::string& dataDir, const std::string& fileName,
                            std::string& error, std::string& note, bool& retry) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  fileRecords_ = 0;
  reversed_ = false;
  map_.clear();
  mapped_ = false;
  journalRecords_.clear();
  blockCount_ = 0;

  // The data file, held open: what it holds now stays readable whatever a
  // save does to its name meanwhile.
  const std::string path = dataDir + "/" + fileName;
  FileIdentity fileId;
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0 && errno != ENOENT) {
    error = format(tr("orvi: cannot open %s: %s"), path, std::strerror(errno));
    return false;
  }
  if (fd_ >= 0) {
    struct stat st;
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      error = format(tr("orvi: %s is not a regular file"), path);
      return false;
    }
    fileId = identityOf(st);
    if (static_cast<std::size_t>(st.st_size) % recordSize_ != 0) {
      error = format(tr("orvi: %s is damaged: its size is not a whole number of records"), path);
      return false;
    }
    fileRecords_ = static_cast<std::size_t>(st.st_size) / recordSize_;
  }

  // The journal, read through once; only this register's changes are kept.
  const std::string journalPath = dataDir + "/" + kJournalFileName;
  std::vector<Change> changes;
  bool haveJournal = false, headerOk = false, replay = false, savingSeen = false;
  bool damaged = false;
  FileIdentity base;
  int jfd = ::open(journalPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (jfd < 0 && errno != ENOENT) {
    error = format(tr("orvi: cannot open %s: %s"), journalPath, std::strerror(errno));
    return false;
  }
  if (jfd >= 0) {
    haveJournal = true;
    struct stat jst;
    if (::fstat(jfd, &jst) != 0 || !S_ISREG(jst.st_mode)) {
      ::close(jfd);
      error = format(tr("orvi: %s is not a regular file"), journalPath);
      return false;
    }
    char header[Journal::kHeaderBytes];
    ssize_t got = readFull(jfd, header, sizeof header);
    std::size_t sizes[Journal::kRegisters] = {};
    bool reversed = false;
    headerOk = got == static_cast<ssize_t>(sizeof header) &&
               std::memcmp(header, kMagic, sizeof kMagic) == 0 &&
               get32(header + sizeof header - 4) == crc32c(header, sizeof header - 4);
    if (headerOk) {
      for (int i = 0; i < Journal::kRegisters; ++i) {
        const char* p = header + sizeof kMagic + i * kRegisterBytes;
        sizes[i] = get32(p);
        if (i == reg_ - 1) {
          reversed = (get32(p + 4) & kReversedFlag) != 0;
          base = FileIdentity{get64(p + 8), get64(p + 16), get64(p + 24)};
        }
      }
      headerOk = sizes[reg_ - 1] == recordSize_;
    }
    // Entries up to the first that does not hold together (a torn last
    // entry, or damage: start-up too goes no further).
    std::vector<char> entry;
    while (headerOk) {
      char head[16];
      ssize_t n = readFull(jfd, head, sizeof head);
      if (n < 0) {
        int err = errno;
        ::close(jfd);
        error = format(tr("orvi: cannot read %s: %s"), journalPath, std::strerror(err));
        return false;
      }
      if (n == 0) break;
      uint32_t length = n == static_cast<ssize_t>(sizeof head) ? get32(head) : 0;
      uint8_t op = static_cast<uint8_t>(head[4]), r = static_cast<uint8_t>(head[5]);
      // A history line (op 5) comes before its change; it is no change.
      const bool note = op == static_cast<uint8_t>(JournalOp::kNote);
      bool fits = length >= Journal::kEntryOverhead && r >= 1 && r <= Journal::kRegisters &&
                  head[6] == 0 && head[7] == 0 && op >= 1 && op <= 5 &&
                  (note ? length - Journal::kEntryOverhead > 7 &&
                              length - Journal::kEntryOverhead <= Journal::kMaxNoteBytes
                        : length - Journal::kEntryOverhead == (op == 4 ? 0 : sizes[r - 1]));
      if (fits) {
        entry.assign(head, head + sizeof head);
        entry.resize(length);
        ssize_t rest = readFull(jfd, entry.data() + sizeof head, length - sizeof head);
        fits = rest == static_cast<ssize_t>(length - sizeof head) &&
               get32(entry.data() + length - 4) == crc32c(entry.data(), length - 4);
      }
      if (!fits) {
        // Part of one entry is a crash while it was written; more is damage.
        char probe[512];
        damaged = readFull(jfd, probe, sizeof probe) > 0 || n < 0;
        break;
      }
      if (r != reg_ || note) continue;
      if (static_cast<JournalOp>(op) == JournalOp::kSaving) {
        savingSeen = true;
        continue;
      }
      changes.push_back(Change{static_cast<JournalOp>(op), get64(head + 8),
                               journalRecords_.size() / recordSize_});
      journalRecords_.append(entry.data() + 16, recordSize_);
    }
    ::close(jfd);
    if (!headerOk) damaged = true;
    if (headerOk) {
      if (fileId == base) {
        replay = true;
        reversed_ = reversed;
      } else if (savingSeen) {
        // Saved after the journal's last cut-back: the file holds every
        // journaled change, in the reverse of the list's order.
        reversed_ = true;
      } else {
        // Not the file the journal was kept against: most likely a save
        // came between the two reads.
        retry = true;
      }
    }
  }

  // The name must still point at the file read, else a save came between.
  struct stat now;
  bool exists = ::stat(path.c_str(), &now) == 0;
  if (exists != (fd_ >= 0) || (exists && identityOf(now) != fileId)) {
    retry = true;
    return false;
  }
  if (retry) {
    // The same file twice and still not the journal's: start-up, too, drops
    // such a journal's changes of this register and takes the file alone.
    retry = false;
    note = format(tr("orvi: %s was not kept against %s; the export holds the file alone"),
                  kJournalFileName, path);
  } else if (haveJournal && damaged) {
    note = format(tr("orvi: %s is damaged; the export holds the changes before the damage"),
                  kJournalFileName);
  }
  size_ = fileRecords_;
  if (!replay || changes.empty()) return true;

  // The journal's changes, carried out on the list of positions as the
  // program's replay carries them out on its list.
  mapped_ = true;
  map_.resize(fileRecords_);
  for (std::size_t i = 0; i < fileRecords_; ++i) {
    map_[i] = static_cast<uint32_t>(reversed_ ? fileRecords_ - 1 - i : i);
  }
  for (const Change& c : changes) {
    const uint32_t src = kFromJournal | static_cast<uint32_t>(c.record);
    const char* rec = journalRecords_.data() + c.record * recordSize_;
    bool fits = false;
    if (c.op == JournalOp::kAppend) {
      fits = c.position == map_.size();
      if (fits) map_.push_back(src);
    } else if (c.position < map_.size()) {
      const void* at = sourceRecord(map_[c.position]);
      if (at == nullptr) {
        error = format(tr("orvi: cannot read %s: %s"), path, std::strerror(errno));
        return false;
      }
      if (c.op == JournalOp::kUnlink) {
        fits = std::memcmp(at, rec, recordSize_ - 8) == 0;
        if (fits) map_.erase(map_.begin() + static_cast<std::ptrdiff_t>(c.position));
      } else if (c.op == JournalOp::kModify) {
        fits = sameKey_(at, rec);
        if (fits) map_[c.position] = src;
      }
    }
    if (!fits) {
      note = format(tr("orvi: a change in %s does not fit %s; the export holds the changes "
                       "before it"),
                    kJournalFileName, path);
      break;
    }
  }
  size_ = map_.size();
  return true;
}

const void* RegisterSnapshot::record(std::size_t i) {
  if (mapped_) return sourceRecord(map_[i]);
  return fileRecord(reversed_ ? fileRecords_ - 1 - i : i);
}

const void* RegisterSnapshot::sourceRecord(uint32_t src) {
  if ((src & kFromJournal) != 0) {
    return journalRecords_.data() + (src & ~kFromJournal) * recordSize_;
  }
  return fileRecord(src);
}

const void* RegisterSnapshot::fileRecord(std::size_t k) {
  if (k >= blockFirst_ && k < blockFirst_ + blockCount_) {
    return block_.data() + (k - blockFirst_) * recordSize_;
  }
  const std::size_t per = std::max<std::size_t>(1, kBlockBytes / recordSize_);
  // Walked from the end (the list in the file's order, read for the listing)
  // the block ends at k; walked from the start it begins there.
  const bool backward = blockCount_ > 0 ? k < blockFirst_ : !reversed_;
  std::size_t first = backward ? (k + 1 >= per ? k + 1 - per : 0) : k;
  std::size_t count = std::min(per, fileRecords_ - first);
  block_.resize(per * recordSize_);
  std::size_t bytes = count * recordSize_, done = 0;
  const off_t at = static_cast<off_t>(first * recordSize_);
  while (done < bytes) {
    ssize_t n = ::pread(fd_, block_.data() + done, bytes - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;  // the file was cut short under us
      blockCount_ = 0;
      return nullptr;
    }
    done += static_cast<std::size_t>(n);
  }
  blockFirst_ = first;
  blockCount_ = count;
  return block_.data() + (k - first) * recordSize_;
}

}  // namespace store
