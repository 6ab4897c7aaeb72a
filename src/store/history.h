// The history of changes, historial/YYYY-MM.log in the data directory: one
// UTF-8 line per confirmed change, each ending in the SHA-256 of the line
// before it, so that an edited, removed or reordered line shows. Lines are
// made durable by the write that makes their change durable (a note in the
// change journal, or a pending file for whole-file replacements) and are
// written here afterwards; recovery writes, once, the lines a crash kept
// from their file.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/data_dir.h"

namespace store {

inline constexpr const char* kHistoryDir = "historial";
// The lines a whole-file replacement will add, kept until they are in place.
inline constexpr const char* kHistoryPendingName = ".pending";
inline constexpr std::size_t kHashHexBytes = 64;

// One line as it will stand in its month's file.
struct HistoryNote {
  std::string month;  // "YYYY-MM": the file historial/YYYY-MM.log
  uint64_t offset = 0;
  std::string line;  // without its line end
};

// The fields of one line.
struct HistoryLine {
  std::string time;  // "YYYY-MM-DD HH:MM:SS"
  std::string reg;   // alumnos, mentores, tutores, asesores
  std::string key;
  std::string operation;  // ALTAS, BAJAS, MODIFICACIONES, IMPORTACION, RESTAURACION
  std::string detail;     // "field: old -> new" for a change, else empty
  std::string prevHash;   // hex SHA-256 of the line before (zeros for the first)
};

// The local time as a line shows it.
std::string localHistoryTime();

// Splits a line into its six tab-separated fields; false when it has not.
bool parseHistoryLine(std::string_view line, HistoryLine& out);
// Hex SHA-256 of text.
std::string sha256Hex(std::string_view text);
// A value for a line: tabs, line ends and backslashes escaped.
std::string historyValue(std::string_view utf8);

class History {
 public:
  // "YYYY-MM-DD HH:MM:SS" of the moment.
  using Clock = std::function<std::string()>;

  History(std::string dataDir, Clock clock);
  ~History();
  History(const History&) = delete;
  History& operator=(const History&) = delete;

  // Reads where the chain stands (the last line of the newest month's
  // file). Before any note is made; again after recovery.
  void open();

  // The lines for these changes (time, register, key, operation, detail
  // each; time is filled in from the clock), chained to what was made
  // before. They are not written yet.
  std::vector<HistoryNote> make(const std::vector<HistoryLine>& lines);
  // Writes notes (made by make) to their files, without flushing them.
  void write(const std::vector<HistoryNote>& notes);
  // Flushes what write() wrote since the last flush.
  void makeDurable();
  // Recovery: writes each note whose line is not in its file at its place,
  // flushes, and reads the chain's end again. Returns how many were written.
  std::size_t recover(const std::vector<HistoryNote>& notes);
  // The same one note at a time (a journal's notes, read as a stream),
  // then endRecovery(), which returns how many were written.
  void recoverNote(const HistoryNote& note);
  std::size_t endRecovery();

  // For whole-file replacements (import, restore): before the files are
  // replaced, keeps the notes of each file together with the SHA-256 of the
  // bytes the file will have, durably, in historial/.pending; after, writes
  // and flushes the notes and removes the pending file.
  struct Group {
    std::string dataFile;  // its path
    uint64_t newSize = 0;  // its new size
    std::string newHash;   // replacementHash() of its new bytes
    std::vector<HistoryNote> notes;
  };
  // How much of a file's start replacementHash() covers: enough to tell the
  // new file from the old one (a restore's or an import's rows begin it).
  static constexpr std::size_t kReplacementHashBytes = 1 << 20;
  static std::string replacementHash(std::string_view fileStart);
  void beginReplacement(const std::vector<Group>& groups);
  void endReplacement(const std::vector<Group>& groups);
  // Start-up under the lock: a pending file a crash left gets the notes of
  // each group whose file holds its new bytes written; then it is removed.
  // Returns how many lines were written.
  std::size_t recoverReplacement();

  // Removes the month files older than `months` months before the month of
  // today ("YYYY-MM"); 0 keeps all. Returns how many were removed.
  int prune(int months, std::string_view todayMonth);

  const std::string& dir() const { return dir_; }
  // The moment as the clock gives it.
  std::string now() const { return clock_(); }

 private:
  // The historial folder, opened (and made, with create) once; false when
  // it is not there and create is not set.
  bool openDir(bool create);
  int fileFor(const std::string& month);
  void loadChainEnd();
  [[noreturn]] void fail(int err, const std::string& what);

  std::string dataDir_;
  std::string dir_;
  Clock clock_;
  DataDir data_;  // the data directory and its historial folder, by descriptor
  DataDir hist_;
  std::string prevHash_;
  std::string month_;  // the month file the chain ends in
  uint64_t end_ = 0;   // its size
  // Open month files, and whether written since their last flush.
  struct Open {
    std::string month;
    int fd = -1;
    bool dirty = false;
  };
  std::vector<Open> open_;
  // During a recovery: per month file, the lines found missing before the
  // next note's place; and how many notes were written.
  std::map<std::string, int64_t> recoverShift_;
  std::size_t recovered_ = 0;
};

// The month files of dir, oldest first ("YYYY-MM").
std::vector<std::string> historyMonths(const std::string& historyDir);

// Checks the chain over every month file in dir. Returns nothing when it is
// whole, else where it breaks: "historial/2026-12.log:17".
std::optional<std::string> verifyHistory(const std::string& historyDir);

// Calls f with each line (and its file and number) of the month files of
// dir from month `fromMonth` on (empty: all), oldest first.
void forEachHistoryLine(
    const std::string& historyDir, std::string_view fromMonth,
    const std::function<void(std::string_view line, const std::string& month, std::size_t n)>& f);

}  // namespace store
