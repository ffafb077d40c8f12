#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace fendral {

/// The window's working copy of its entry field's text has room for kVinEntryPlaces
/// single-byte places: at most kVinEntryMaxLength characters and the terminating NUL. The field
/// itself takes up to kVinEntryPlaces characters, so of a full field the last is not read.
inline constexpr int kVinEntryPlaces = 25;
inline constexpr int kVinEntryMaxLength = kVinEntryPlaces - 1;

/// All ones where `set`, else zero, as a value the optimizer may not turn back into a branch.
inline std::uintptr_t OpaqueMask(bool set) {
  std::uintptr_t mask = std::uintptr_t{0} - std::uintptr_t{set};
#if defined(__GNUC__)
  __asm__("" : "+r"(mask));
#endif
  return mask;
}

/// The VIN text as the entry field hands it over: any bytes, NUL included, of any length.
/// The decoder reads positions 1 to 13 only and never past the end of the text.
class VinEntry {
 public:
  /// The number of positions that carry meaning; characters from position 14 on are never read.
  static constexpr int kDecodedPositions = 13;

  constexpr VinEntry() = default;
  constexpr explicit VinEntry(std::string_view text) : text_(text) {}

  /// True where position `position` (1 to 13) lies within the text.
  constexpr bool Has(int position) const {
    return position >= 1 && position <= kDecodedPositions &&
           static_cast<std::size_t>(position) <= text_.size();
  }

  /// The byte at `position` (1 to 13); only valid where Has(position).
  constexpr char At(int position) const { return text_[static_cast<std::size_t>(position) - 1]; }

  /// The byte at `position` (1 to 13) where Has(position), 0 past the end; read without a
  /// branch on the length, for code that entries of random lengths must not slow down.
  unsigned char ByteOrZero(int position) const {
    static constexpr unsigned char kZero = 0;
    // The address is chosen by a mask the compiler cannot see through: it turns a plain choice
    // back into a branch on the length, which entries of random lengths mispredict.
    // In integers: past the end (or from no text) the address is not one to form as a pointer.
    const std::uintptr_t within =
        reinterpret_cast<std::uintptr_t>(text_.data()) + static_cast<std::uintptr_t>(position - 1);
    const std::uintptr_t mask = OpaqueMask(Has(position));
    return *reinterpret_cast<const unsigned char*>(
        (within & mask) | (reinterpret_cast<std::uintptr_t>(&kZero) & ~mask));
  }

  /// The bytes of an entry shorter than kDecodedPositions, from the low byte of `first` on,
  /// zeros past its end.
  struct ShortBytes {
    std::uint64_t first;   // positions 1 to 8
    std::uint64_t second;  // positions 9 to 16
  };

  /// The bytes of an entry of fewer than kDecodedPositions bytes, read without a branch on the
  /// length, for code that entries of random lengths must not slow down.
  ShortBytes ShortBytesOf() const {
    // Written by hand for speed: a copy of a short length branches on it (glibc's memcpy as
    // well), which entries of random lengths mispredict. The length is read as a sum of 8, 4,
    // 2 and 1: one load of each width, its bytes at the place the wider ones leave, each from
    // the entry where the length has that bit and from zeros where not. Entries of 8 bytes on
    // put the narrower loads' bytes in the second word.
    static_assert(kDecodedPositions <= 8 + 7, "one word and the narrower loads cover it");
    static constexpr unsigned char kZeros[8] = {};
    const std::size_t n = text_.size();
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(text_.data());
    const std::uintptr_t zeros = reinterpret_cast<std::uintptr_t>(kZeros);
    // In integers: where the bit is clear the address is not one to form as a pointer.
    const auto load = [&](auto word, std::size_t bit, std::size_t at) {
      std::uintptr_t address = base + at;
#if defined(__GNUC__) && defined(__x86_64__)
      // A conditional move: the decode waits on this address, two steps sooner than by a mask.
      __asm__("test %[bit], %[n]\n\tcmovz %[zeros], %[address]"
              : [address] "+r"(address)
              : [bit] "re"(bit), [n] "r"(n), [zeros] "r"(zeros)
              : "cc");
#else
      const std::uintptr_t mask = OpaqueMask((n & bit) != 0);
      address = (address & mask) | (zeros & ~mask);
#endif
      std::memcpy(&word, reinterpret_cast<const void*>(address), sizeof word);
      return static_cast<std::uint64_t>(word);
    };
    const std::size_t rest = n & 8;  // where the loads narrower than a word start
    const std::uint64_t rest4 = load(std::uint32_t{}, 4, rest);
    const std::uint64_t rest2 = load(std::uint16_t{}, 2, rest + (n & 4));
    const std::uint64_t rest1 = load(std::uint8_t{}, 1, rest + (n & 6));
    const std::uint64_t narrow = rest4 | rest2 << (8 * (n & 4)) | rest1 << (8 * (n & 6));
    const std::uintptr_t word = OpaqueMask(rest != 0);
    return {load(std::uint64_t{}, 8, 0) | (narrow & ~std::uint64_t{word}),
            narrow & std::uint64_t{word}};
  }

  /// The number of bytes positions 1 to 13 take.
  constexpr std::size_t DecodedLength() const {
    return text_.size() < kDecodedPositions ? text_.size() : kDecodedPositions;
  }

  /// The characters at positions `first` to `last` (1 to 13), as far as the text reaches.
  constexpr std::string_view Slice(int first, int last) const {
    const std::size_t end = text_.size() < static_cast<std::size_t>(last)
                                ? text_.size()
                                : static_cast<std::size_t>(last);
    const std::size_t begin = static_cast<std::size_t>(first) - 1;
    return begin < end ? text_.substr(begin, end - begin) : std::string_view{};
  }

 private:
  std::string_view text_;
};

}  // namespace fendral
