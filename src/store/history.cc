// The history's month files: lines put at the offsets their notes name
// (so that writing a note twice puts it in one place), flushed with
// fdatasync when the journal is about to forget their notes, and read
// back for the chain's end, the check and the listings.
#include "store/history.h"

#include <dirent.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <utility>

#include "store/i18n.h"
#include "store/runtime_error.h"

namespace store {

namespace {

constexpr const char* kLogSuffix = ".log";
constexpr const char* kPendingMagic = "ORVIHIST1";
// Stands as the previous hash of the very first line, so that line has a full-length hash field
// like the others.
const std::string kZeroHash(kHashHexBytes, '0');

// Checks the seven-character shape, four digits, a dash and two digits. The width being fixed,
// comparing or sorting month names as plain text gives date order, which the rest of the code
// relies on.
bool isMonthName(std::string_view name) {
  if (name.size() != 7 || name[4] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6}) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return !(name[5] == '0' && name[6] == '0') && (name[5] == '0' || name[6] <= '2');
}

// A decimal number of up to 19 digits, or nothing.
std::optional<uint64_t> number(std::string_view text) {
  // Nineteen digits at most cannot overflow: 9999999999999999999 is still below 2^64, so the loop
  // needs no check of its own.
  if (text.empty() || text.size() > 19) return std::nullopt;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  return v;
}

// Counts months on one scale, so that subtraction works across a year's end: 2024-03 gives 2024 *
// 12 + 3 - 1 = 24290. Callers must have passed the name through isMonthName, since stoi throws on
// text without digits.
int monthIndex(std::string_view month) {
  return std::stoi(std::string(month.substr(0, 4))) * 12 +
         std::stoi(std::string(month.substr(5, 2))) - 1;
}

// Reads the whole file; false when it cannot be read.
bool readFd(int fd, std::string& out);
// A link as the last part of the path is refused. readFd takes over the descriptor and closes it
// whether or not the read succeeds.
bool readAll(const std::string& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  return readFd(fd, out);
}
// Reads fd from where it stands to its end and closes it.
bool readFd(int fd, std::string& out) {
  out.clear();
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // On failure out may hold part of the file; callers must go by the result and not by the text.
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

// pwrite of all of bytes at offset; 0 or the error number.
int writeAt(int fd, std::string_view bytes, uint64_t offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // pwrite may take fewer bytes than asked, so the loop goes on from done, in the buffer and in
    // the file alike.
    ssize_t n =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // A write of nothing is made an error here, or the loop might never end.
    if (n == 0) return kShortWrite;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// The bytes of fd at [offset, offset + n), fewer where the file ends.
std::string readAt(int fd, uint64_t offset, std::size_t n) {
  std::string out(n, '\0');
  std::size_t done = 0;
  while (done < n) {
    ssize_t got = ::pread(fd, out.data() + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  out.resize(done);
  return out;
}

}  // namespace

std::string sha256Hex(std::string_view text) {
  unsigned char hash[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(hash, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  // One byte more than the digits, for the NUL that sodium_bin2hex adds; the returned string
  // leaves it out.
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
  return std::string(hex, kHashHexBytes);
}

// Gives exactly 19 characters, such as 2024-03-05 14:07:09. parseHistoryLine insists on that
// length, and make takes the first seven as the month.
std::string localHistoryTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// Hashes just the start of the file, or all of a shorter one, as substr stops at the end.
// recoverReplacement compares the file's size as well.
std::string History::replacementHash(std::string_view fileStart) {
  return sha256Hex(fileStart.substr(0, kReplacementHashBytes));
}

// Escapes the characters that would break a history line: a tab separates fields and a newline
// ends the line. The backslash is doubled too, so that a real tab and a backslash followed by the
// letter t stay distinct in the file.
std::string historyValue(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

bool parseHistoryLine(std::string_view line, HistoryLine& out) {
  std::string_view parts[6];
  for (int i = 0; i < 6; ++i) {
    std::size_t tab = line.find('\t');
    // Each of the first five fields must end in a tab and the sixth must have none, so a line with
    // a field too few or too many is refused.
    if ((i < 5) != (tab != std::string_view::npos)) return false;
    parts[i] = line.substr(0, tab);
    line = i < 5 ? line.substr(tab + 1) : std::string_view();
  }
  // Of the time and the hash only the lengths are checked; whether the hash is right is for
  // verifyHistory to find. out is untouched when the line is refused.
  if (parts[5].size() != kHashHexBytes || parts[0].size() != 19) return false;
  out = HistoryLine{std::string(parts[0]), std::string(parts[1]), std::string(parts[2]),
                    std::string(parts[3]), std::string(parts[4]), std::string(parts[5])};
  return true;
}

// A folder that is missing or cannot be opened gives an empty list, the same as a history without
// lines.
std::vector<std::string> historyMonths(const std::string& historyDir) {
  std::vector<std::string> months;
  DIR* dir = ::opendir(historyDir.c_str());
  if (dir == nullptr) return months;
  while (dirent* e = ::readdir(dir)) {
    std::string_view name = e->d_name;
    // Eleven characters are the seven of the month and the four of the suffix; the pending file
    // and its .new copy do not match and are passed over.
    if (name.size() == 11 && name.substr(7) == kLogSuffix && isMonthName(name.substr(0, 7))) {
      months.emplace_back(name.substr(0, 7));
    }
  }
  ::closedir(dir);
  std::sort(months.begin(), months.end());
  return months;
}

// Goes from the oldest month to the newest, numbering lines from 1 in each file. The line passed
// to f points into text, which the next month overwrites, so f must copy what it wants to keep. A
// month that cannot be read is skipped.
void forEachHistoryLine(
    const std::string& historyDir, std::string_view fromMonth,
    const std::function<void(std::string_view line, const std::string& month, std::size_t n)>& f) {
  std::string text;
  for (const std::string& month : historyMonths(historyDir)) {
    if (!fromMonth.empty() && month < fromMonth) continue;
    if (!readAll(historyDir + "/" + month + kLogSuffix, text)) continue;
    std::size_t n = 0;
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find('\n', at);
      // A last line without its line end is still handed to f, whereas verifyHistory reports such
      // a line.
      if (end == std::string::npos) end = text.size();
      f(std::string_view(text).substr(at, end - at), month, ++n);
      at = end + 1;
    }
  }
}

std::optional<std::string> verifyHistory(const std::string& historyDir) {
  std::optional<std::string> prevHash;  // unknown before the oldest line kept
  std::string text;
  for (const std::string& month : historyMonths(historyDir)) {
    const std::string name = std::string(kHistoryDir) + "/" + month + kLogSuffix;
    if (!readAll(historyDir + "/" + month + kLogSuffix, text)) return name;
    std::size_t n = 0;
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find('\n', at);
      ++n;
      std::string_view line = std::string_view(text).substr(at, end - at);
      HistoryLine parsed;
      if (end == std::string::npos || !parseHistoryLine(line, parsed) ||
          (prevHash && parsed.prevHash != *prevHash)) {
        return name + ":" + std::to_string(n);
      }
      prevHash = sha256Hex(line);
      at = end + 1;
    }
  }
  return std::nullopt;
}

History::History(std::string dataDir, Clock clock)
    : dataDir_(std::move(dataDir)),
      dir_(dataDir_ + "/" + kHistoryDir),
      clock_(std::move(clock)),
      data_(dataDir_),
      prevHash_(kZeroHash) {
  // sodium_init returns 1 when the library was set up before, so only a negative result is a
  // failure.
  if (sodium_init() < 0) fail(EIO, "libsodium");
}

History::~History() {
  // Closing does not flush: lines written since the last makeDurable are not forced to disk here.
  for (Open& o : open_) ::close(o.fd);
}

// Callers carry on as if this does not return; fileFor, for one, would otherwise store a
// descriptor of -1. An empty what makes the message name the folder itself.
void History::fail(int err, const std::string& what) {
  std::string where = std::string(kHistoryDir) + "/" + what;
  runtimeError(err, where.c_str());
}

void History::open() {
  loadChainEnd();
}

// Sets the three values make continues from: the newest month, the offset where its next line
// goes, and the hash of the last line. They come from the files alone, so this must run again
// after anything else has changed the files, as endRecovery does.
void History::loadChainEnd() {
  prevHash_ = kZeroHash;
  month_.clear();
  end_ = 0;
  std::vector<std::string> months = historyMonths(dir_);
  for (auto it = months.rbegin(); it != months.rend(); ++it) {
    int fd = fileFor(*it);
    struct stat st;
    if (::fstat(fd, &st) != 0) fail(errno, *it + kLogSuffix);
    uint64_t size = static_cast<uint64_t>(st.st_size);
    // Month and offset come from the newest file even when it is empty; the hash may then have to
    // come from an older one.
    if (month_.empty()) {
      month_ = *it;
      end_ = size;
    }
    if (size == 0) continue;
    // The last line: a line a crash cut short (no line end; its note is
    // gone with the journal that the crash left damaged) is cut off.
    const std::size_t tail = static_cast<std::size_t>(std::min<uint64_t>(size, 1 << 16));
    std::string bytes = readAt(fd, size - tail, tail);
    std::size_t lastEnd = bytes.rfind('\n');
    if (lastEnd != bytes.size() - 1) {
      // With a 100-byte file whose last line end is at 79, keep is 100 - 100 + 79 + 1 = 80, and
      // the 20 bytes after it go.
      uint64_t keep = lastEnd == std::string::npos ? size - tail : size - tail + lastEnd + 1;
      const std::string name = std::string(kHistoryDir) + "/" + *it + kLogSuffix;
      std::fprintf(
          stderr, "orvi: %s\n",
          i18n::format(i18n::tr("the unfinished last line of %s was cut off"), name).c_str());
      if (::ftruncate(fd, static_cast<off_t>(keep)) != 0) fail(errno, *it + kLogSuffix);
      if (::fdatasync(fd) != 0) fail(errno, *it + kLogSuffix);
      // Without this the next line would be placed after the old end, leaving a gap of zero bytes.
      if (*it == month_) end_ = keep;
      if (lastEnd == std::string::npos) {
        if (keep == 0) continue;
        bytes = readAt(fd, keep - std::min<uint64_t>(keep, 1 << 16),
                       static_cast<std::size_t>(std::min<uint64_t>(keep, 1 << 16)));
      } else {
        bytes.resize(lastEnd + 1);
      }
      lastEnd = bytes.size() - 1;
    }
    // Finds the line end before the last one. For "aa", "bb", each with its line end, lastEnd is
    // 5, the search from 4 finds 2, and start becomes 3. The line end is left out of the hash, as
    // it is in make.
    std::size_t start = bytes.rfind('\n', lastEnd - 1);
    start = start == std::string::npos ? 0 : start + 1;
    prevHash_ = sha256Hex(std::string_view(bytes).substr(start, lastEnd - start));
    return;
  }
}

// Opens each month's file once and keeps the descriptor in open_ until prune or the destructor
// closes it. The folder and the file are made when missing.
int History::fileFor(const std::string& month) {
  for (Open& o : open_) {
    if (o.month == month) return o.fd;
  }
  openDir(true);
  const std::string name = month + kLogSuffix;
  struct stat st;
  const bool existed = hist_.statEntry(name, st) == 0;
  // Opened without O_APPEND on purpose: on Linux, pwrite to such a descriptor ignores its offset
  // and appends, and a note written twice would appear twice.
  int fd = hist_.openFile(name, O_RDWR, true);
  if (fd < 0) fail(errno, name);
  if (!existed) {
    // fdatasync on the file does not cover its name in the folder, so a new name needs the folder
    // flushed.
    if (int err = hist_.sync(); err != 0) fail(err, "");
  }
  open_.push_back(Open{month, fd, false});
  return fd;
}

// Returns false only when the folder is missing and create is not set; other failures go to fail.
// Once open, the folder stays open for later calls.
bool History::openDir(bool create) {
  if (hist_.ok()) return true;
  if (!data_.ok()) fail(data_.error(), "");
  // The folder, never through a link planted in its place.
  DataDir d = data_.folder(kHistoryDir, create);
  if (!d.ok()) {
    if (!create && d.error() == ENOENT) return false;
    fail(d.error(), "");
  }
  hist_ = std::move(d);
  if (create) {
    // DataDir::folder flushes this too when it makes the folder, but drops the result; here a
    // failure is reported.
    if (int err = data_.sync(); err != 0) fail(err, "");
  }
  return true;
}

// Builds the notes without writing them to the month files, yet moves month_, end_ and prevHash_
// on as if they were there. The notes must therefore reach write in the end, or later lines would
// sit past a gap and name a hash not in the file.
std::vector<HistoryNote> History::make(const std::vector<HistoryLine>& lines) {
  std::vector<HistoryNote> notes;
  notes.reserve(lines.size());
  std::string now;
  for (const HistoryLine& l : lines) {
    std::string time = l.time;
    if (time.empty()) {
      // The clock is read once at most, so lines without a time of their own share one in a call.
      if (now.empty()) now = clock_();
      time = now;
    }
    // A clock set back never sends a line to an older month's file.
    std::string month = time.substr(0, 7);
    if (!isMonthName(month) || month < month_) month = month_;
    if (month != month_) {
      // The file is made when its first line is written.
      struct stat st;
      end_ = openDir(false) && hist_.statEntry(month + kLogSuffix, st) == 0
                 ? static_cast<uint64_t>(st.st_size)
                 : 0;
      month_ = month;
    }
    HistoryNote n;
    n.month = month_;
    n.offset = end_;
    n.line.reserve(time.size() + l.reg.size() + l.key.size() + l.operation.size() +
                   l.detail.size() + kHashHexBytes + 5);
    n.line.append(time).append("\t").append(l.reg).append("\t").append(l.key).append("\t");
    // The previous line's hash is part of this line and so goes into this line's hash; that is
    // what links the chain.
    n.line.append(l.operation).append("\t").append(l.detail).append("\t").append(prevHash_);
    prevHash_ = sha256Hex(n.line);
    // The extra byte is the line end, which write adds and the note leaves out: a 120-byte line at
    // offset 500 puts the next at 621.
    end_ += n.line.size() + 1;
    notes.push_back(std::move(n));
  }
  return notes;
}

void History::write(const std::vector<HistoryNote>& notes) {
  std::string bytes;
  for (const HistoryNote& n : notes) {
    int fd = fileFor(n.month);
    bytes.assign(n.line).push_back('\n');
    if (int err = writeAt(fd, bytes, n.offset); err != 0) fail(err, n.month + kLogSuffix);
    for (Open& o : open_) {
      if (o.fd == fd) o.dirty = true;
    }
  }
}

// Must succeed before the journal drops its notes. A file's mark is cleared only after its flush,
// so a failed one is still tried next time.
void History::makeDurable() {
  for (Open& o : open_) {
    if (!o.dirty) continue;
    if (::fdatasync(o.fd) != 0) fail(errno, o.month + kLogSuffix);
    o.dirty = false;
  }
}

std::size_t History::recover(const std::vector<HistoryNote>& notes) {
  for (const HistoryNote& n : notes) recoverNote(n);
  return endRecovery();
}

void History::recoverNote(const HistoryNote& n) {
  // Only a month's file, whatever a damaged journal may name.
  if (!isMonthName(n.month) || n.line.find('\n') != std::string::npos) return;
  int fd = fileFor(n.month);
  struct stat st;
  if (::fstat(fd, &st) != 0) fail(errno, n.month + kLogSuffix);
  // Starts at 0 for a month not yet seen and then applies to its later notes.
  int64_t& s = recoverShift_[n.month];
  uint64_t at = static_cast<uint64_t>(static_cast<int64_t>(n.offset) + s);
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size < at) {
    // Lines before it are missing: it follows what is there.
    s += static_cast<int64_t>(size) - static_cast<int64_t>(at);
    at = size;
  }
  std::string bytes = n.line + "\n";
  // A line already in place is neither rewritten nor counted, so recovering the same notes again
  // changes nothing.
  if (readAt(fd, at, bytes.size()) == bytes) return;
  if (int err = writeAt(fd, bytes, at); err != 0) fail(err, n.month + kLogSuffix);
  for (Open& o : open_) {
    if (o.fd == fd) o.dirty = true;
  }
  ++recovered_;
}

// Flushes the lines first, then reads the chain's end back from the files, since shifted lines may
// end elsewhere than their notes said. The shifts and the count are reset for the next recovery.
std::size_t History::endRecovery() {
  makeDurable();
  loadChainEnd();
  recoverShift_.clear();
  return std::exchange(recovered_, 0);
}

// Records the coming replacement of whole data files, with the history lines that belong to it.
// The order is this call, then the files in the order of groups, then endReplacement; after a
// crash in between, recoverReplacement finishes the history from this record.
void History::beginReplacement(const std::vector<Group>& groups) {
  std::string text = std::string(kPendingMagic) + "\n";
  for (const Group& g : groups) {
    text += "file\t" + g.dataFile + "\t" + std::to_string(g.newSize) + "\t" + g.newHash + "\n";
    for (const HistoryNote& n : g.notes) {
      text += "note\t" + n.month + "\t" + std::to_string(n.offset) + "\t" + n.line + "\n";
    }
  }
  text += "end\n";
  openDir(true);
  const std::string tmp = std::string(kHistoryPendingName) + ".new";
  int fd = hist_.openFile(tmp, O_WRONLY | O_TRUNC, true);
  if (fd < 0) fail(errno, kHistoryPendingName);
  int err = writeAt(fd, text, 0);
  // The contents are flushed before the rename, so that the final name does not come to stand for
  // a half-written file after a crash.
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  ::close(fd);
  if (err == 0) err = hist_.rename(tmp, kHistoryPendingName);
  if (err == 0) err = hist_.sync();
  if (err != 0) fail(err, kHistoryPendingName);
}

// The record goes only after the lines are on disk; the other way round, a crash between the two
// would lose them. If the crash comes before the removal, recovery finds the lines in place and
// adds none.
void History::endReplacement(const std::vector<Group>& groups) {
  for (const Group& g : groups) write(g.notes);
  makeDurable();
  if (int err = hist_.removeFile(kHistoryPendingName); err != 0) fail(err, kHistoryPendingName);
  if (int err = hist_.sync(); err != 0) fail(err, "");
}

std::size_t History::recoverReplacement() {
  if (!openDir(false)) return 0;
  hist_.removeFile(std::string(kHistoryPendingName) + ".new");
  std::string text;
  int fd = hist_.openFile(kHistoryPendingName, O_RDONLY);
  if (fd < 0 || !readFd(fd, text)) return 0;
  std::vector<Group> groups;
  bool whole = false;
  std::size_t at = 0;
  auto nextLine = [&](std::string_view& line) {
    if (at >= text.size()) return false;
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;
    line = std::string_view(text).substr(at, end - at);
    at = end + 1;
    return true;
  };
  std::string_view line;
  if (nextLine(line) && line == kPendingMagic) {
    while (nextLine(line)) {
      if (line == "end") {
        whole = true;
        break;
      }
      std::vector<std::string_view> f;
      // Splits at the first three tabs only, because the fourth field of a note is a history line
      // with tabs of its own.
      for (int i = 0; i < 3; ++i) {
        std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) break;
        f.push_back(line.substr(0, tab));
        line = line.substr(tab + 1);
      }
      f.push_back(line);
      const std::optional<uint64_t> n = f.size() == 4 ? number(f[2]) : std::nullopt;
      if (n && f[0] == "file") {
        groups.push_back(Group{std::string(f[1]), *n, std::string(f[3]), {}});
      } else if (n && f[0] == "note" && !groups.empty()) {
        groups.back().notes.push_back(HistoryNote{std::string(f[1]), *n, std::string(f[3])});
      } else {
        // A line that does not fit leaves whole false, and then none of the notes are used.
        break;
      }
    }
  }
  std::size_t written = 0;
  if (whole) {
    // The files were replaced in this order; the first one that does not
    // hold its new bytes was not, nor any after it.
    std::vector<HistoryNote> notes;
    std::string bytes;
    for (const Group& g : groups) {
      // With three files of which the second still has its old contents, only the notes of the
      // first are written.
      if (!readAll(g.dataFile, bytes) || bytes.size() != g.newSize ||
          replacementHash(bytes) != g.newHash) {
        break;
      }
      notes.insert(notes.end(), g.notes.begin(), g.notes.end());
    }
    written = recover(notes);
  }
  // Removed even when it was not whole, so the next start does not meet it again.
  if (int err = hist_.removeFile(kHistoryPendingName); err != 0) fail(err, kHistoryPendingName);
  if (int err = hist_.sync(); err != 0) fail(err, "");
  return written;
}

int History::prune(int months, std::string_view todayMonth) {
  if (months <= 0 || !isMonthName(todayMonth) || !openDir(false)) return 0;
  // Keeps today's month and the given number before it: for 2024-03 and 12, 24290 - 12 = 24278 is
  // 2023-03, so 2023-02 is the newest to go. A setting of 0 or less removes nothing.
  const int keepFrom = monthIndex(todayMonth) - months;
  int removed = 0;
  for (const std::string& month : historyMonths(dir_)) {
    // The month being written stays whatever its age, as end_ and later notes refer to its file.
    if (monthIndex(month) >= keepFrom || month == month_) continue;
    for (auto it = open_.begin(); it != open_.end(); ++it) {
      if (it->month == month) {
        ::close(it->fd);
        // Dropped from open_ as well, or fileFor would go on handing out the descriptor of a
        // removed file. The loop must stop here, since erase invalidates the iterator.
        open_.erase(it);
        break;
      }
    }
    if (hist_.removeFile(month + kLogSuffix) == 0) ++removed;
  }
  if (removed > 0) hist_.sync();
  return removed;
}

}  // namespace store
