#pragma once
// read(2) and write(2) with a size_t count, on every platform (Windows' C run time takes an
// unsigned int there) and their failures named as POSIX names them, a wait for a descriptor
// in non-blocking mode, what a descriptor is and whether input would read back what is
// written.

#include <sys/stat.h>
#include <unistd.h>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <poll.h>
#endif

#include <cerrno>

#include <algorithm>
#include <cstddef>
#include <limits>

namespace fendral::lists {

#if defined(_WIN32)
using IoCount = unsigned int;
#else
using IoCount = std::size_t;
#endif

inline IoCount ClampedCount(std::size_t size) {
  return static_cast<IoCount>(
      std::min<std::size_t>(size, std::numeric_limits<IoCount>::max() / 2));
}

#if defined(_WIN32)
/// Whether `fd` is open on a file of a disk, not a directory, a pipe or a device: the C run
/// time's fstat calls a directory a regular file of no bytes. Defined in windows_io.cpp.
bool IsRegularFile(int fd);
/// After a read of `fd` failed: where Windows' C run time said EINVAL for a directory, sets
/// errno to EISDIR, as read(2) says it. Defined in windows_io.cpp.
void NameReadError(int fd);
/// write(2) for Windows, through the descriptor's handle and with no CR added before LF: a
/// write cut short gives its count, as write(2) does (Wine's C run time calls it a failure,
/// EINVAL, and the count is lost), and a failure sets errno as write(2) names it, EPIPE where
/// the pipe's reader has gone. Defined in windows_io.cpp.
int WriteThroughHandle(int fd, const char* buffer, unsigned int count);
#endif

/// Reads at most `size` bytes; the result of read(2), errno as read(2) sets it.
inline auto ReadSome(int fd, char* buffer, std::size_t size) {
  const auto got = ::read(fd, buffer, ClampedCount(size));
#if defined(_WIN32)
  if (got < 0) NameReadError(fd);
#endif
  return got;
}

/// Writes at most `size` bytes; the result of write(2), errno as write(2) sets it.
inline auto WriteSome(int fd, const char* buffer, std::size_t size) {
#if defined(_WIN32)
  return WriteThroughHandle(fd, buffer, ClampedCount(size));
#else
  return ::write(fd, buffer, ClampedCount(size));
#endif
}

/// After a read or write failed with `error`: where that only means a descriptor in
/// non-blocking mode (set by whoever passed it on) is not ready, waits until it is and returns
/// true, so that the call may be made again. Windows' C run time has no such mode, nor has the
/// web build's output.
inline bool WaitIfNotReady(int fd, int error, bool forWriting) {
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
  (void)fd, (void)error, (void)forWriting;
  return false;
#else
  if (error != EAGAIN && error != EWOULDBLOCK) return false;
  pollfd ready{fd, static_cast<short>(forWriting ? POLLOUT : POLLIN), 0};
  while (poll(&ready, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
#endif
}

/// What a descriptor is, as far as the pace and size of its reads and writes go.
enum class DescriptorKind {
  kTerminal,
  kPipe,  ///< a pipe or FIFO
  kRegularFile,
  kOther,  ///< a device such as /dev/null, a socket, or a descriptor that is not open
};

/// What `fd` is.
inline DescriptorKind DescriptorKindOf(int fd) {
  if (isatty(fd)) return DescriptorKind::kTerminal;
  struct stat status{};
  if (fstat(fd, &status) != 0) return DescriptorKind::kOther;
  if (S_ISFIFO(status.st_mode)) return DescriptorKind::kPipe;
  if (S_ISREG(status.st_mode)) return DescriptorKind::kRegularFile;
  return DescriptorKind::kOther;
}

/// Whether `in` is a regular file with more of it still to read and `out` is open on that same
/// file, so that what is written to `out` would come back as input.
#if defined(_WIN32)
bool ReadsBackItsOutput(int in, int out);  // defined in windows_io.cpp
#else
inline bool ReadsBackItsOutput(int in, int out) {
  struct stat input{}, output{};
  if (fstat(in, &input) != 0 || fstat(out, &output) != 0) return false;
  if (!S_ISREG(input.st_mode) || input.st_dev != output.st_dev || input.st_ino != output.st_ino) {
    return false;
  }
  return lseek(in, 0, SEEK_CUR) < input.st_size;
}
#endif

}  // namespace fendral::lists
