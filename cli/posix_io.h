#pragma once
// read(2) and write(2) with a size_t count, on every platform: Windows' C run time takes an
// unsigned int there.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <limits>

namespace fendral::cli {

#if defined(_WIN32)
using IoCount = unsigned int;
#else
using IoCount = std::size_t;
#endif

inline IoCount ClampedCount(std::size_t size) {
  return static_cast<IoCount>(
      std::min<std::size_t>(size, std::numeric_limits<IoCount>::max() / 2));
}

/// Reads at most `size` bytes; the result of read(2).
inline auto ReadSome(int fd, char* buffer, std::size_t size) {
  return ::read(fd, buffer, ClampedCount(size));
}

/// Writes at most `size` bytes; the result of write(2).
inline auto WriteSome(int fd, const char* buffer, std::size_t size) {
  return ::write(fd, buffer, ClampedCount(size));
}

}  // namespace fendral::cli
