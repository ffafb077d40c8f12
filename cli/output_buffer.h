#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace fendral::cli {

/// Buffered output to a file descriptor. Written by hand rather than through stdio so that the
/// formatters append bytes with no locking or format parsing per character, which is most of
/// the time of a large run, and so that the first write error is kept with its errno.
class OutputBuffer {
 public:
  explicit OutputBuffer(int fd) : fd_(fd) {}
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  void Put(char c) {
    if (size_ == buffer_.size()) Flush();
    buffer_[size_++] = c;
  }

  void Write(std::string_view text) {
    if (text.size() <= buffer_.size() - size_) {
      std::memcpy(buffer_.data() + size_, text.data(), text.size());
      size_ += text.size();
      return;
    }
    for (const char c : text) Put(c);
  }

  /// Writes out what is buffered. Returns false once any write has failed; after a failure
  /// further output is dropped.
  bool Flush();

  /// The errno of the first failed write, or 0.
  int error() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
  std::size_t size_ = 0;
  std::array<char, 64 * 1024> buffer_{};
};

}  // namespace fendral::cli
