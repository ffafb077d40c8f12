#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace fendral::cli {

/// Buffered output to a file descriptor. Written by hand rather than through stdio so that the
/// formatters append bytes with no locking or format parsing per character, which is most of
/// the time of a large run, and so that the first write error is kept with its errno.
class OutputBuffer {
 public:
  explicit OutputBuffer(int fd) : fd_(fd), buffer_(kSize) {}
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  /// Room for at least `size` bytes (at most 256 KiB) at the end of the buffer, flushing first
  /// where there is less; fill some of it and hand the end of what was filled to Commit.
  char* Reserve(std::size_t size) {
    if (buffer_.size() - size_ < size) Flush();
    return buffer_.data() + size_;
  }
  void Commit(const char* end) { size_ = static_cast<std::size_t>(end - buffer_.data()); }

  /// Writes out what is buffered. Returns false once any write has failed; after a failure
  /// further output is dropped.
  bool Flush();

  /// The errno of the first failed write, or 0.
  int error() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
  std::size_t size_ = 0;
  static constexpr std::size_t kSize = 256 * 1024;
  std::vector<char> buffer_;
};

}  // namespace fendral::cli
