// The file operations a restore needs, behind one small interface: the
// folders of backups/, a regular file's size and bytes (never through a
// link), and the live data files kept in a new folder of backups/ as
// flushed copies with the folder's own file mode.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace store {

inline constexpr const char* kBackupsDirName = "backups";

// The names of the folders in dataDir/backups (none when it is missing).
std::vector<std::string> backupFolderNames(const std::string& dataDir);

// The size of path when it is a regular file (a link is not followed).
std::optional<uint64_t> regularFileSize(const std::string& path);
// The same for a data file, through a link where it is one.
std::optional<uint64_t> dataFileSize(const std::string& path);
// Whether path is a directory (a link is not followed).
bool isDirectory(const std::string& path);

// Reads a regular file (not through a link) whole; 0 or the error number
// (EINVAL: not a regular file).
int readRegularFile(const std::string& path, std::string& out);

// Makes dataDir/backups/NAME for the first of name, name-2, name-3 ... that
// is not there, and keeps in it each of fileNames present in dataDir (the
// file a link points at), flushed. Returns the folder's name, or nothing
// with the error number in err.
std::optional<std::string> keepInNewBackupFolder(const std::string& dataDir,
                                                 const std::string& name,
                                                 const std::vector<std::string>& fileNames,
                                                 int& err);

}  // namespace store
