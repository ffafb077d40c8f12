#pragma once
// Standard input that is a regular file: the bytes a run reads of it, and cutting it into
// chunks of whole lines for decoding it on several threads.
//
// A regular file is read up to the size it had when reading it began. Lines appended after
// that are left for the next run, unsaid: a list still being written to is read as it stood,
// and what is read does not hang on how fast it is read, so that one thread and many give the
// same bytes. A file that turns out shorter than that, cut while it is read, ends the input
// where it was found to end: that is said, and the status is that of input not read whole.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "entry_reader.h"
#include "posix_io.h"

#include <sys/stat.h>

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace fendral::cli {

/// What a run says of input that was cut while it was read.
inline constexpr const char* kInputTruncated = "file truncated while it was read";

/// The first place at or after `at` where a line of `bytes` starts (after LF, after CR LF, or
/// after a CR that no LF follows), or the end: a chunk cut there holds whole lines, and no
/// CR LF is split between two chunks. Where `bytes` are part of longer input, a place short of
/// the end is exact; the end says only that no line starts before it.
inline std::size_t LineStartFrom(std::string_view bytes, std::size_t at) {
  const auto startsLine = [&](std::size_t p) {
    return p == 0 || p >= bytes.size() || bytes[p - 1] == '\n' ||
           (bytes[p - 1] == '\r' && bytes[p] != '\n');
  };
  if (startsLine(at)) return at < bytes.size() ? at : bytes.size();
  const char* const end = bytes.data() + bytes.size();
  const char* const lineEnd = lists::FindLineEnd(bytes.data() + at, end);
  if (lineEnd == end) return bytes.size();
  std::size_t next = static_cast<std::size_t>(lineEnd - bytes.data()) + 1;
  if (*lineEnd == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
  return next;
}

/// How many bytes are left to read of `fd` where it is a regular file: from its offset to its
/// size now, which is all of it a run reads.
inline std::optional<std::uint64_t> RegularFileLeft(int fd) {
#if defined(_WIN32)
  // The C run time's 64-bit forms, so that a file past 2 GiB is measured whole.
  if (!lists::IsRegularFile(fd)) return std::nullopt;
  struct _stati64 status{};
  if (_fstati64(fd, &status) != 0) return std::nullopt;
  const __int64 offset = _lseeki64(fd, 0, SEEK_CUR);
#else
  struct stat status{};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  const off_t offset = lseek(fd, 0, SEEK_CUR);
#endif
  if (offset < 0) return std::nullopt;
  return offset < status.st_size ? std::uint64_t(status.st_size - offset) : 0;
}

#if !defined(_WIN32)

/// What is left to read of a regular file open as `fd`, read by offset (pread) so that any
/// thread reads any part, and so that a file cut short is a short read, where a mapping of it
/// would end the process with SIGBUS. Safe on several threads at once but for Skip and Finish.
class RegularInput {
 public:
  /// Null where `fd` is no regular file or has nothing left to read.
  static std::optional<RegularInput> Of(int fd) {
    const std::optional<std::uint64_t> left = RegularFileLeft(fd);
    if (!left || *left == 0) return std::nullopt;
    const off_t offset = lseek(fd, 0, SEEK_CUR);
    posix_fadvise(fd, offset, 0, POSIX_FADV_SEQUENTIAL);
    return RegularInput(fd, std::uint64_t(offset), *left);
  }

  /// How many bytes there are to read, from the offset the file was at, less those skipped.
  std::uint64_t size() const { return size_; }

  /// The first `count` bytes are no input (a byte-order mark): size() and ReadAt count from
  /// after them.
  void Skip(std::uint64_t count) {
    start_ += count;
    size_ -= count;
  }

  /// Reads the bytes at `at` and after into `buffer`, as many of them as fit and size() holds;
  /// fewer only where the file has been cut short since (the input ends there), or cannot be
  /// read (the read ends there): `error` is then 0 or the errno that says why.
  std::size_t ReadAt(std::uint64_t at, char* buffer, std::size_t capacity, int& error) const {
    const std::size_t wanted =
        at >= size_ ? 0 : std::size_t(std::min<std::uint64_t>(capacity, size_ - at));
    std::size_t got = 0;
    error = 0;
    while (got < wanted) {
      const ssize_t read = pread(fd_, buffer + got, wanted - got, off_t(start_ + at + got));
      if (read < 0 && errno == EINTR) continue;
      if (read < 0) error = errno;
      if (read <= 0) break;
      got += std::size_t(read);
    }
    return got;
  }

  /// Moves the file's offset past the bytes read, `read` of size(), as reading them through
  /// would have.
  void Finish(std::uint64_t read) const { lseek(fd_, off_t(start_ + read), SEEK_SET); }

 private:
  RegularInput(int fd, std::uint64_t start, std::uint64_t size)
      : fd_(fd), start_(start), size_(size) {}

  int fd_;
  std::uint64_t start_;  // the file's offset where the input begins
  std::uint64_t size_;
};
#endif

}  // namespace fendral::cli
