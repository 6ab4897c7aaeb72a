// DataDir: a folder the program keeps files in (the data directory, and the
// folders it makes there), held open by its descriptor, so that nothing
// planted in it (a link, a FIFO) makes the program act outside it or hang.
// Every name is one entry of the folder: a link there is never followed.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace store {

// Refusals of an entry that is not what the program keeps there (the
// errno values the calls below report for them).
inline constexpr int kIsLink = 40;      // ELOOP: a symbolic link
inline constexpr int kNotRegular = 22;  // EINVAL: a FIFO, device, folder...

class DataDir {
 public:
  DataDir() = default;
  // Opens the folder at path; a failure is in error(). With noFollow the
  // folder itself must not be a link.
  explicit DataDir(const std::string& path, bool noFollow = false);
  ~DataDir();
  DataDir(DataDir&& other) noexcept;
  DataDir& operator=(DataDir&& other) noexcept;
  DataDir(const DataDir&) = delete;
  DataDir& operator=(const DataDir&) = delete;

  bool ok() const { return fd_ >= 0; }
  int error() const { return error_; }  // errno of a failed open, 0 when ok
  const std::string& path() const { return path_; }
  std::string pathOf(const std::string& name) const { return path_ + "/" + name; }

  // Opens the regular file `name` with flags (O_RDONLY, O_WRONLY or O_RDWR,
  // and O_APPEND, O_TRUNC), never blocking on a FIFO and never following a
  // link. With create, a missing file is made with the folder's file mode
  // (newFileMode) and its group. Returns the descriptor, or -1 with errno
  // (ENOENT when missing, kIsLink, kNotRegular).
  int openFile(const std::string& name, int flags, bool create = false) const;
  // Makes `name` anew (it must not exist), as openFile with create makes it.
  int createFile(const std::string& name, int flags) const;
  // An unnamed file in the folder (O_TMPFILE), to be put in place whole by
  // linkIn; -1 with errno where the file system has none.
  int unnamedFile() const;
  // Gives the unnamed file fd the name `name`; fails (EEXIST) when the name
  // is taken. 0 or the error number.
  int linkIn(int fd, const std::string& name) const;
  // Removes the entry `name` (a link itself, never its target). 0, or the
  // error number; a missing entry is 0.
  int removeFile(const std::string& name) const;
  // Renames `from` to `to` within the folder; 0 or the error number.
  int rename(const std::string& from, const std::string& to) const;
  // The folder `name` in this one, made (with the folder mode and group)
  // when missing when create is set. A link or a file there is refused
  // (kIsLink, ENOTDIR); check with ok() and error().
  DataDir folder(const std::string& name, bool create) const;
  // Removes the empty folder `name`; 0 or the error number.
  int removeFolder(const std::string& name) const;
  // The entry `name` as it is (a link is not followed): 0 or the error number.
  int statEntry(const std::string& name, struct stat& st) const;
  // fsync of the folder, so that names added or removed survive a crash.
  int sync() const;
  int fd() const { return fd_; }

  // The permission bits of a file the program makes here: 0600 in a private
  // folder, 0660 in one a group shares (group write or set-group-id on it).
  mode_t newFileMode() const;
  // The same for a folder: 0700, or 0770 (with set-group-id where this has it).
  mode_t newFolderMode() const;

 private:
  // A file or folder just made here: the folder's group and `mode`.
  void share(int fd, mode_t mode) const;

  std::string path_;
  int fd_ = -1;
  int error_ = 0;
};

// The mode newFileMode gives in a folder of mode `folderMode`.
mode_t newFileModeIn(mode_t folderMode);

// A one-line reason for refusing the entry at path with err (a link, not a
// regular file, or the system's words), naming it.
std::string refusalText(const std::string& path, int err);

}  // namespace store
