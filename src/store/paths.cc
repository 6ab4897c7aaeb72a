// fsync of a directory, shared by the save, the journal and the backups.
#include "store/paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace store {

int syncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return err;
}

}  // namespace store
