#include "output_buffer.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>

#include "posix_io.h"

namespace fendral::lists {
namespace {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// The size a pipe may be given without privilege, from /proc/sys/fs/pipe-max-size; 0 where
// that cannot be read.
std::size_t PipeMaxSize() {
  std::FILE* file = std::fopen("/proc/sys/fs/pipe-max-size", "r");
  if (file == nullptr) return 0;
  unsigned long size = 0;
  if (std::fscanf(file, "%lu", &size) != 1) size = 0;
  std::fclose(file);
  return size;
}

// Grows the pipe `fd` towards `wanted` bytes where it is smaller and that is allowed, and
// gives its size then; 0 where `fd` is no pipe.
std::size_t GrowPipe(int fd, std::size_t wanted) {
  const int size = fcntl(fd, F_GETPIPE_SZ);
  if (size <= 0) return 0;
  const std::size_t allowed = std::min(wanted, PipeMaxSize());
  if (static_cast<std::size_t>(size) >= allowed) return static_cast<std::size_t>(size);
  // Refused past the user's quota of pipe memory, or by an older kernel: the pipe stays.
  const int grown = fcntl(fd, F_SETPIPE_SZ, static_cast<int>(allowed));
  return static_cast<std::size_t>(grown > size ? grown : size);
}
#endif

}  // namespace

DescriptorSink::DescriptorSink(int fd)
    : fd_(fd), piece_(std::numeric_limits<std::size_t>::max()), bufferSize_(kLargeWrite) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  if (DescriptorKindOf(fd) == DescriptorKind::kPipe) {
    if (const std::size_t pipe = GrowPipe(fd, kWantedPipeSize); pipe > 0) {
      piece_ = pipe;
      bufferSize_ = std::max(pipe, OutputBuffer::kMinSize);
    }
  }
#endif
}

bool DescriptorSink::Take(std::string_view bytes) {
  while (error_ == 0 && !bytes.empty()) {
    const auto written = WriteSome(fd_, bytes.data(), std::min(bytes.size(), piece_));
    if (written < 0) {
      if (errno == EINTR || WaitIfNotReady(fd_, errno, true)) continue;
      error_ = errno;
    } else {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }
  return error_ == 0;
}

OutputBuffer::OutputBuffer(int fd)
    : descriptor_(std::in_place, fd),
      sink_(*descriptor_),
      capacity_(descriptor_->BufferSize()),
      buffer_(AllocateBuffer(capacity_)) {}

OutputBuffer::OutputBuffer(OutputSink& sink, std::size_t size)
    : sink_(sink), capacity_(std::max(size, kMinSize)), buffer_(AllocateBuffer(capacity_)) {}

bool OutputBuffer::Flush() {
  if (!failed_) failed_ = !sink_.Take(Buffered());
  size_ = 0;
  return !failed_;
}

}  // namespace fendral::lists
