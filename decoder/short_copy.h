#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fendral {

/// Copies `n` bytes from `in` to `out` (the ranges must not overlap), reading and writing
/// nothing outside them. Written by hand for speed: the texts copied here are a few dozen bytes
/// at most, where a call of memcpy costs more than the copy itself; overlapping word loads cover
/// every length without a byte loop.
[[gnu::always_inline]] inline void CopyShort(char* out, const char* in, std::size_t n) {
  const auto copy = [&](std::size_t at, auto word) {
    std::memcpy(&word, in + at, sizeof word);
    std::memcpy(out + at, &word, sizeof word);
  };
  if (n >= 16) {
    for (std::size_t i = 0; i + 16 < n; i += 16) {
      copy(i, std::uint64_t{});
      copy(i + 8, std::uint64_t{});
    }
    copy(n - 16, std::uint64_t{});
    copy(n - 8, std::uint64_t{});
  } else if (n >= 8) {
    copy(0, std::uint64_t{});
    copy(n - 8, std::uint64_t{});
  } else if (n >= 4) {
    copy(0, std::uint32_t{});
    copy(n - 4, std::uint32_t{});
  } else {
    for (std::size_t i = 0; i < n; ++i) out[i] = in[i];
  }
}

}  // namespace fendral
