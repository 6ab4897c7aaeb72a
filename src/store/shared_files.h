// Files in a data directory: a file the program creates is private to the
// user (0600), or shared with the directory's group (0660, that group) where
// the directory is a group's (group write or set-group-id on it); a save
// keeps the old file's owner, group and mode where the process may set them.
#pragma once

#include <sys/stat.h>

#include <string>

namespace store {

// Opens path with flags, creating it when it does not exist (O_CREAT is
// added). A file this call created gets its directory's group and mode
// (newFileModeIn). Follows links: for files the user names outside the data
// directory. Returns the descriptor, or -1 with errno set.
int openShared(const std::string& path, int flags);

// Gives a file (or directory) just created in dir the directory's group
// and the mode the program gives new files there (a directory: with search).
void shareNewFile(int fd, const std::string& dir);

// Gives the open file fd the owner, group and mode of `old`, the file it is
// about to replace; as much of it as the process may set.
void keepOwnership(int fd, const struct stat& old);

}  // namespace store
