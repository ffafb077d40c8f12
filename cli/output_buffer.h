#pragma once

#include <cstddef>
#include <string_view>
#include <cstdlib>
#include <memory>

namespace fendral::cli {

/// Memory for a buffer, from malloc: no exception is thrown or caught on the way (even nothrow
/// new throws inside), since under a tight limit on memory an exception may find no room
/// either. Null where there was none.
struct FreeBuffer {
  void operator()(char* buffer) const { std::free(buffer); }
};
using BufferMemory = std::unique_ptr<char, FreeBuffer>;
inline BufferMemory AllocateBuffer(std::size_t size) {
  return BufferMemory(static_cast<char*>(std::malloc(size)));
}

/// Buffered output to a file descriptor. Written by hand rather than through stdio so that the
/// formatters append bytes with no locking or format parsing per character, which is most of
/// the time of a large run, and so that the first write error is kept with its errno.
class OutputBuffer {
 public:
  /// Check HasBuffer before any other use.
  explicit OutputBuffer(int fd) : fd_(fd), buffer_(AllocateBuffer(kSize)) {}
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  /// Room for at least `size` bytes (at most 256 KiB) at the end of the buffer, flushing first
  /// where there is less; fill some of it and hand the end of what was filled to Commit.
  char* Reserve(std::size_t size) {
    if (kSize - size_ < size) Flush();
    return buffer_.get() + size_;
  }
  void Commit(const char* end) { size_ = static_cast<std::size_t>(end - buffer_.get()); }

  /// Writes out what is buffered. Returns false once any write has failed; after a failure
  /// further output is dropped.
  bool Flush();

  /// Whether the buffer could be had.
  bool HasBuffer() const { return buffer_ != nullptr; }

  /// The errno of the first failed write, or 0.
  int error() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
  std::size_t size_ = 0;
  static constexpr std::size_t kSize = 256 * 1024;
  BufferMemory buffer_;
};

}  // namespace fendral::cli
