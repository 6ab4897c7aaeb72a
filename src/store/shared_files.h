// Files in a data directory that a group shares: a save keeps the old
// file's owner, group and mode where the process may set them, and a file
// the program creates takes the directory's group and the data files' mode,
// so that every member's run can still open what another member's run left.
#pragma once

#include <sys/stat.h>

#include <initializer_list>
#include <string>

namespace store {

// From here on, files the program creates take the mode of the first of
// `names` found in dataDir (permission bits only); none found: the usual
// default (0666 less the umask).
void useModeOfDataFiles(const std::string& dataDir, std::initializer_list<const char*> names);

// Opens path with flags, creating it when it does not exist (O_CREAT is
// added). A file this call created gets its directory's group and the data
// files' mode. Returns the descriptor, or -1 with errno set.
int openShared(const std::string& path, int flags);

// Gives a file (or directory) just created in dir the directory's group
// and the data files' mode (a directory: with search where it has read),
// where the process may.
void shareNewFile(int fd, const std::string& dir);

// Gives the open file fd the owner, group and mode of `old`, the file it is
// about to replace; as much of it as the process may set.
void keepOwnership(int fd, const struct stat& old);

}  // namespace store
