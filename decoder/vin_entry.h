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
    if (position < 1 || position > kDecodedPositions) return 0;
    unsigned char byte;
    const auto needed = static_cast<std::size_t>(position);
    std::memcpy(&byte, AddressOrZeros(needed - 1, needed), 1);
    return byte;
  }

  /// The last 8 bytes of an entry of 8 bytes or more, from the low byte on; 0 for a shorter
  /// one. Read without a branch on the length, as ByteOrZero.
  std::uint64_t LastWordOrZero() const {
    std::uint64_t word;
    std::memcpy(&word, AddressOrZeros(text_.size() - sizeof word, sizeof word), sizeof word);
    return word;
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
  // Where up to kZeroCount bytes from index `at` are read: the text's own bytes where it holds
  // at least `needed` bytes (the caller's promise that they cover those read), else zeros.
  // Written by hand for speed: the decode of a short entry waits on these addresses, and a
  // plain choice becomes a branch on the length, which entries of random lengths mispredict.
  static constexpr std::size_t kZeroCount = 8;
  const void* AddressOrZeros(std::size_t at, std::size_t needed) const {
    static constexpr unsigned char kZeros[kZeroCount] = {};
    // In integers: past the end (or from no text) the address is not one to form as a pointer.
    std::uintptr_t address = reinterpret_cast<std::uintptr_t>(text_.data()) + at;
    const std::uintptr_t zeros = reinterpret_cast<std::uintptr_t>(kZeros);
#if defined(__GNUC__) && defined(__x86_64__)
    // A conditional move, where a mask takes a set, a negation and three steps to choose.
    __asm__("cmp %[needed], %[length]\n\tcmovb %[zeros], %[address]"
            : [address] "+r"(address)
            : [needed] "re"(needed), [length] "r"(text_.size()), [zeros] "r"(zeros)
            : "cc");
#else
    const std::uintptr_t mask = OpaqueMask(text_.size() >= needed);
    address = (address & mask) | (zeros & ~mask);
#endif
    return reinterpret_cast<const void*>(address);
  }

  std::string_view text_;
};

}  // namespace fendral
