// Writing a whole buffer to a file descriptor.
#include "printer/write_all.h"

#include <unistd.h>

#include <cerrno>

#include "store/runtime_error.h"

namespace printer {

int writeAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return store::kShortWrite;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace printer
