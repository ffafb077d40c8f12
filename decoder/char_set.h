#pragma once

#include <cstdint>

#include "entry_symbols.h"

namespace fendral {

/// A set of symbols that one cell of a rule row accepts.
/// Written as the literals it holds, so that a row reads like its printed table: "0O", "1234".
class CharSet {
 public:
  constexpr CharSet() = default;

  /// The literals of `chars` (digits and upper-case letters only; anything else does not compile
  /// where the set is constexpr).
  constexpr CharSet(const char* chars) {  // NOLINT(google-explicit-constructor): rows read as text
    for (; *chars != '\0'; ++chars) {
      const Symbol symbol = SymbolOf(*chars);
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
