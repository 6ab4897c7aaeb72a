// RecordFile: a register's data file, fixed-size records back to back with
// no header. Opened at start-up and kept for the whole run. Every failing
// operation ends the program with the run-time error report.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "store/record_list.h"
#include "store/runtime_error.h"

namespace store {

class RecordFile {
 public:
  RecordFile(std::string path, std::size_t recordSize);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  const std::string& path() const { return path_; }
  std::size_t recordSize() const { return recordSize_; }

  // Opens the existing file at record 0; false when it does not exist.
  // A file that exists but cannot be opened ends the program.
  bool open();
  // Creates the file empty and opens it (the program never empties an
  // existing file this way; saving goes through replaceWith).
  void create();
  bool atEnd();
  void read(void* record);
  void write(const void* record);
  std::size_t size();
  void seek(std::size_t n);
  void close();
  bool isOpen() const { return fd_ >= 0; }

  // Crash-safe rewrite: `fill` writes the new contents through the writer it
  // is given into a temporary file beside this one (unnamed until it is
  // complete, where the file system allows); then the temporary file is
  // flushed, renamed over this file and the directory flushed. A data file
  // that is a link is saved through it: the file it points at is replaced.
  // The day's first save keeps the old file as a backup (store/backups.h).
  // This file stays open on the new contents, positioned after the final
  // record. A failure anywhere leaves the old file whole.
  class Writer {
   public:
    void write(const void* record);
    // The same, with the record's final zeroTail bytes written as zeros.
    void write(const void* record, std::size_t zeroTail);
    // A writer that never reached the rename removes its temporary file.
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

   private:
    friend class RecordFile;
    explicit Writer(RecordFile& file, int fd);
    void flushBuffer();
    // Closes and removes the temporary file, then reports err.
    [[noreturn]] void abandon(int err);
    RecordFile& file_;
    int fd_;
    std::string buffer_;
    std::string tmpPath_;
  };
  template <typename F>
  void replaceWith(F&& fill);

  // Used by the templates above; not part of the register API.
  // Reports err at "place file-name" and ends the program.
  [[noreturn]] void fail(int err, const char* place);
  // Reads until bytes are in or the file ends; returns the bytes read.
  std::size_t readBlock(void* buffer, std::size_t bytes);
  int beginReplace(std::string& tmpPath);
  void commitReplace(Writer& writer);

 private:
  std::string path_;
  std::size_t recordSize_;
  int fd_ = -1;
  std::string target_;  // the file a save replaces: path_, or where it links
};

// A save's temporary file is named tempPrefix(NAME) followed by the
// process id while it is being put in place.
std::string tempPrefix(const std::string& fileName);

// Start-up, with the data directory's lock held (so no other run can own
// one): removes the temporary files of saves of fileNames that a killed
// run left in dataDir.
void removeStaleTempFiles(const std::string& dataDir, std::initializer_list<const char*> fileNames);

// Whether saves use unnamed temporary files where the file system has them
// (on by default; off tries the named fallback, for tests).
void useUnnamedTempFiles(bool on);

template <typename F>
void RecordFile::replaceWith(F&& fill) {
  std::string tmpPath;
  int fd = beginReplace(tmpPath);
  Writer writer(*this, fd);
  writer.tmpPath_ = tmpPath;
  fill(writer);
  commitReplace(writer);
}

// Loading reads this much at a time, in whole records: few system calls,
// and each run is still in cache when it is linked.
inline constexpr std::size_t kLoadRunBytes = std::size_t{1} << 20;

// Reads every record of the open file onto the end of the list, in file
// order (record 0 becomes first), straight into list memory. The 8 link
// bytes are ignored.
template <typename Rec>
void loadFile(RecordFile& file, RecordList<Rec>& list) {
  constexpr std::size_t kRun = kLoadRunBytes / sizeof(Rec);
  list.reserveIndex(file.size());
  for (;;) {
    std::size_t room;
    Rec* run = list.reserveRun(kRun, room);
    std::size_t got = file.readBlock(run, room * sizeof(Rec));
    std::size_t whole = got / sizeof(Rec);
    list.commitRun(run, room, whole);
    if (got % sizeof(Rec) != 0) file.fail(kShortRead, "loadFile");
    if (whole < room) break;
  }
  list.markSaved();
}

// Rewrites the file from the list, last first: the file holds the records in
// the reverse of the list order. Link bytes are written as zeros.
template <typename Rec>
void saveFile(RecordFile& file, RecordList<Rec>& list) {
  if (list.observer() != nullptr) list.observer()->saving();
  file.replaceWith(
      [&](RecordFile::Writer& w) { list.forEachFromLast([&](const Rec& r) { w.write(&r, 8); }); });
  list.markSaved();
  if (list.observer() != nullptr) list.observer()->saved();
}

// The start-up step of one register: open its file (creating it empty when
// it does not exist) and load it.
template <typename Rec>
void openRegister(RecordFile& file, RecordList<Rec>& list) {
  list.clear();
  if (!file.open()) file.create();
  loadFile(file, list);
}

}  // namespace store
