// Writing a whole buffer to a file descriptor, for the printer streams.
#pragma once

#include <cstddef>

namespace printer {

// Writes every byte, retrying interrupted and partial writes. Returns 0, or
// the error number (a write that takes nothing is a short write, 101).
int writeAll(int fd, const char* bytes, std::size_t size);

}  // namespace printer
