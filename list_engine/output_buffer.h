#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

namespace fendral::lists {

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

/// Where an OutputBuffer's bytes go when it is flushed.
class OutputSink {
 public:
  /// Takes all of `bytes` (none: only says whether output has failed). False once output has
  /// failed; bytes after a failure are dropped.
  virtual bool Take(std::string_view bytes) = 0;

 protected:
  ~OutputSink() = default;
};

/// A file descriptor, written in pieces that suit what it is. A pipe is asked to grow to
/// kWantedPipeSize (no further than /proc/sys/fs/pipe-max-size allows; where it may not grow
/// it stays as it is) and is written no more than its size at a time: a larger write always
/// waits for the reader part way through, and each such wait is a wake-up from another core.
/// Anything else (a regular file, /dev/null, a terminal) takes each buffer in one write.
/// Short writes are written on from where they stopped, EINTR retried, a descriptor in
/// non-blocking mode waited for; the first other failure is kept with its errno.
class DescriptorSink final : public OutputSink {
 public:
  explicit DescriptorSink(int fd);
  DescriptorSink(const DescriptorSink&) = delete;
  DescriptorSink& operator=(const DescriptorSink&) = delete;

  bool Take(std::string_view bytes) override;

  /// The size of a buffer that suits the descriptor: the pipe's size for a pipe (no less than
  /// OutputBuffer::kMinSize), kLargeWrite for the rest.
  std::size_t BufferSize() const { return bufferSize_; }
  /// The errno of the first failed write, or 0.
  int error() const { return error_; }

  static constexpr std::size_t kWantedPipeSize = 1024 * 1024;
  static constexpr std::size_t kLargeWrite = 1024 * 1024;

 private:
  int fd_;
  int error_ = 0;
  std::size_t piece_;  // the most one write(2) is given
  std::size_t bufferSize_;
};

/// Buffered output, to a file descriptor or to any OutputSink. Written by hand rather than
/// through stdio so that the formatters append bytes with no locking or format parsing per
/// character, which is most of the time of a large run, and so that the first write error is
/// kept with its errno.
class OutputBuffer {
 public:
  /// The least room a buffer has: what Reserve may be asked for.
  static constexpr std::size_t kMinSize = 256 * 1024;

  /// Output to `fd`, in a buffer of the size that suits it. Check HasBuffer before any other use.
  explicit OutputBuffer(int fd);
  /// Output to `sink` in a buffer of `size` bytes (at least kMinSize), which the sink gets
  /// whenever it is full and at Flush. Check HasBuffer before any other use.
  OutputBuffer(OutputSink& sink, std::size_t size);
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  /// Room for at least `size` bytes (at most kMinSize) at the end of the buffer, flushing first
  /// where there is less; fill some of it and hand the end of what was filled to Commit.
  char* Reserve(std::size_t size) {
    if (capacity_ - size_ < size) Flush();
    return buffer_.get() + size_;
  }
  void Commit(const char* end) { size_ = static_cast<std::size_t>(end - buffer_.get()); }

  /// Hands what is buffered to the sink. Returns false once any write has failed; after a
  /// failure further output is dropped.
  bool Flush();

  /// What is buffered and not yet flushed; Clear forgets it.
  std::string_view Buffered() const { return {buffer_.get(), size_}; }
  void Clear() { size_ = 0; }

  /// Whether the buffer could be had.
  bool HasBuffer() const { return buffer_ != nullptr; }

  /// The errno of the first failed write to the descriptor, or 0 (always 0 for another sink,
  /// which keeps its own).
  int error() const { return descriptor_ ? descriptor_->error() : 0; }

 private:
  std::optional<DescriptorSink> descriptor_;  // in place: no allocation that could throw
  OutputSink& sink_;
  bool failed_ = false;
  std::size_t size_ = 0;
  std::size_t capacity_;
  BufferMemory buffer_;
};

}  // namespace fendral::lists
