#pragma once
// A regular file read by mapping it into memory, and cutting it into chunks of whole lines,
// for decoding it on several threads. Linux only: elsewhere it is read as a stream.

#include <cstddef>
#include <optional>
#include <string_view>

#include "entry_reader.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fendral::cli {

/// The first place at or after `at` where a line of `bytes` starts (after LF, after CR LF, or
/// after a CR that no LF follows), or the end: a chunk cut there holds whole lines, and no
/// CR LF is split between two chunks.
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

#if defined(__linux__)
/// What is left to read of a regular file open as `fd`, mapped read-only. Reading it this way
/// moves the file's offset to its end, as reading it through would.
class MappedInput {
 public:
  /// Null where `fd` is no regular file, has nothing left to read, or cannot be mapped.
  static std::optional<MappedInput> Of(int fd) {
    struct stat status{};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    const off_t offset = lseek(fd, 0, SEEK_CUR);
    if (offset < 0 || offset >= status.st_size) return std::nullopt;
    const off_t page = sysconf(_SC_PAGESIZE);
    const off_t mapStart = offset / page * page;
    const auto length = static_cast<std::size_t>(status.st_size - mapStart);
    void* map = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, mapStart);
    if (map == MAP_FAILED) return std::nullopt;
    madvise(map, length, MADV_SEQUENTIAL);
    MappedInput input(static_cast<char*>(map), length, static_cast<std::size_t>(offset - mapStart),
                      static_cast<std::size_t>(page));
    lseek(fd, status.st_size, SEEK_SET);
    return input;
  }

  MappedInput(MappedInput&& other) noexcept
      : map_(other.map_),
        length_(other.length_),
        skip_(other.skip_),
        page_(other.page_),
        released_(other.released_) {
    other.map_ = nullptr;
  }
  MappedInput& operator=(MappedInput&&) = delete;
  ~MappedInput() {
    if (map_ != nullptr) munmap(map_, length_);
  }

  /// The bytes from the offset the file was at, less those skipped.
  std::string_view bytes() const { return {map_ + skip_, length_ - skip_}; }

  /// The first `count` bytes of bytes() are no input (a byte-order mark): bytes() and Release
  /// count from after them.
  void Skip(std::size_t count) { skip_ += count; }

  /// The bytes before `end` (of bytes()) are done with: their pages leave this process's
  /// memory, so that a large file costs no more resident memory than the chunks in hand.
  void Release(std::size_t end) {
    const std::size_t upTo = (skip_ + end) / page_ * page_;
    if (upTo > released_) madvise(map_ + released_, upTo - released_, MADV_DONTNEED);
    released_ = upTo > released_ ? upTo : released_;
  }

 private:
  MappedInput(char* map, std::size_t length, std::size_t skip, std::size_t page)
      : map_(map), length_(length), skip_(skip), page_(page) {}

  char* map_;
  std::size_t length_;
  std::size_t skip_;  // where bytes() begin: the offset's place in the first page, and Skip's
  std::size_t page_;
  std::size_t released_ = 0;
};
#endif

}  // namespace fendral::cli
