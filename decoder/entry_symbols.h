#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "vin_entry.h"

namespace fendral {

/// What a position of an entry holds, as far as the rules can tell: one of the 36 literals
/// (0-9 as 0..9, A-Z as 10..35), some other byte, or nothing because the entry ended.
using Symbol = std::uint8_t;
inline constexpr Symbol kOtherByte = 36;
inline constexpr Symbol kNoCharacter = 37;
inline constexpr int kSymbolCount = 38;

namespace detail {
constexpr std::array<Symbol, 256> MakeSymbolTable() {
  std::array<Symbol, 256> table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte) {
    if (byte >= '0' && byte <= '9') {
      table[byte] = static_cast<Symbol>(byte - '0');
    } else if (byte >= 'A' && byte <= 'Z') {
      table[byte] = static_cast<Symbol>(byte - 'A' + 10);
    } else {
      table[byte] = kOtherByte;
    }
  }
  return table;
}
inline constexpr std::array<Symbol, 256> kSymbolOfByte = MakeSymbolTable();
}  // namespace detail

/// The symbol of one byte: a lower-case letter, a blank or any other byte is kOtherByte.
constexpr Symbol SymbolOf(char byte) {
  return detail::kSymbolOfByte[static_cast<unsigned char>(byte)];
}

/// The symbol at `position` of `entry`; a position past the end is kNoCharacter.
constexpr Symbol SymbolAt(const VinEntry& entry, int position) {
  return entry.Has(position) ? SymbolOf(entry.At(position)) : kNoCharacter;
}

/// The symbols of the positions that the rule tables read, taken once for a whole decode.
class EntrySymbols {
 public:
  /// Positions 1 to kLastPosition; the sequence (8 to 13) is copied, not matched.
  static constexpr int kLastPosition = 7;

  constexpr explicit EntrySymbols(const VinEntry& entry) {
    // A full entry, by far the most common, takes no test per position.
    const bool full = entry.Has(kLastPosition);
    for (int position = 1; position <= kLastPosition; ++position) {
      symbols_[static_cast<std::size_t>(position - 1)] =
          full ? SymbolOf(entry.At(position)) : SymbolAt(entry, position);
    }
  }

  /// The symbol at `position` (1 to kLastPosition).
  constexpr Symbol At(int position) const {
    return symbols_[static_cast<std::size_t>(position - 1)];
  }

 private:
  std::array<Symbol, kLastPosition> symbols_{};
};

}  // namespace fendral
