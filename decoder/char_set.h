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

/// The symbol at `position` of `entry`; a lower-case letter, a blank or any other byte is
/// kOtherByte, a position past the end kNoCharacter.
constexpr Symbol SymbolAt(const VinEntry& entry, int position) {
  if (!entry.Has(position)) return kNoCharacter;
  return detail::kSymbolOfByte[static_cast<unsigned char>(entry.At(position))];
}

/// A set of symbols that one cell of a rule row accepts.
/// Written as the literals it holds, so that a row reads like its printed table: "0O", "1234".
class CharSet {
 public:
  constexpr CharSet() = default;

  /// The literals of `chars` (digits and upper-case letters only; anything else does not compile
  /// where the set is constexpr).
  constexpr CharSet(const char* chars) {  // NOLINT(google-explicit-constructor): rows read as text
    for (; *chars != '\0'; ++chars) {
      const Symbol symbol = detail::kSymbolOfByte[static_cast<unsigned char>(*chars)];
      if (symbol == kOtherByte) throw "a rule literal must be a digit or an upper-case letter";
      bits_ |= Bit(symbol);
    }
  }

  static constexpr CharSet Everything() {
    CharSet set;
    set.bits_ = (std::uint64_t{1} << kSymbolCount) - 1;
    return set;
  }

  /// Every symbol but those of this set, the other byte and the missing character included.
  constexpr CharSet Complement() const {
    CharSet result = Everything();
    result.bits_ &= ~bits_;
    return result;
  }

  constexpr bool Holds(Symbol symbol) const { return (bits_ >> symbol) & 1U; }

 private:
  static constexpr std::uint64_t Bit(Symbol symbol) { return std::uint64_t{1} << symbol; }

  std::uint64_t bits_ = 0;
};

/// A further condition "is not": every symbol but those of `set`.
constexpr CharSet Not(CharSet set) { return set.Complement(); }

/// *any*: every character at the position, and none.
inline constexpr CharSet kAny = CharSet::Everything();
/// *any other* / *other*: whatever the earlier rows of the group left. Rows are tried first
/// match first, so at the end of a group this is the same set as kAny.
inline constexpr CharSet kAnyOther = CharSet::Everything();
inline constexpr CharSet kOther = CharSet::Everything();
/// A column the row does not look at.
inline constexpr CharSet kNotLooked = CharSet::Everything();

}  // namespace fendral
