#pragma once

#include <cstdint>

#include "entry_symbols.h"

namespace fendral {

// What makes a rule table fail to compile: each is called, where the fault is found, while
// the table is built at compile time, and being no constexpr function it stops the build with
// its own name in the message.
namespace rule_table_error {
inline void LiteralNotADigitOrUpperCaseLetter() {}
inline void CellThatHoldsNothing() {}
inline void RuleTextLongerThanAField() {}
inline void PositionNotReadByTheRules() {}
inline void DuplicateRow() {}
inline void RowAfterTheAnyOtherRowOfItsGroup() {}
inline void RowAlwaysShadowedByAnEarlierRow() {}
}  // namespace rule_table_error

/// A set of symbols that one cell of a rule row accepts.
/// Written as the literals it holds, so that a row reads like its chart: "0O", "1234".
class CharSet {
 public:
  constexpr CharSet() = default;

  /// The literals of `chars` (digits and upper-case letters only; anything else does not compile
  /// where the set is constexpr).
  constexpr CharSet(const char* chars) {  // NOLINT(google-explicit-constructor): rows read as text
    for (; *chars != '\0'; ++chars) {
      const Symbol symbol = SymbolOf(*chars);
      if (symbol == kOtherByte) rule_table_error::LiteralNotADigitOrUpperCaseLetter();
      bits_ |= Bit(symbol);
    }
  }

  static constexpr CharSet Everything() {
    CharSet set;
    set.bits_ = kSymbols;
    return set;
  }

  /// Everything, marked as the cell of a group's closing *any other* row, after which the group
  /// may hold no further row.
  static constexpr CharSet RestOfGroup() {
    CharSet set = Everything();
    set.bits_ |= kRestOfGroup;
    return set;
  }

  /// Every symbol but those of this set, the other byte and the missing character included.
  constexpr CharSet Complement() const {
    CharSet result = Everything();
    result.bits_ &= ~bits_;  // and no mark of a closing row
    return result;
  }

  constexpr bool Holds(Symbol symbol) const { return (bits_ >> symbol) & 1U; }
  constexpr bool IsEmpty() const { return (bits_ & kSymbols) == 0; }
  constexpr bool Contains(const CharSet& other) const {
    return (other.bits_ & ~bits_ & kSymbols) == 0;
  }
  constexpr bool IsRestOfGroup() const { return (bits_ & kRestOfGroup) != 0; }

  friend constexpr bool operator==(const CharSet&, const CharSet&) = default;

 private:
  static constexpr std::uint64_t Bit(Symbol symbol) { return std::uint64_t{1} << symbol; }
  static constexpr std::uint64_t kSymbols = (std::uint64_t{1} << kSymbolCount) - 1;
  // The mark of a closing *any other* cell, in a bit no symbol has: a cell is one word.
  static constexpr std::uint64_t kRestOfGroup = std::uint64_t{1} << 63;
  static_assert(kSymbolCount < 63);

  std::uint64_t bits_ = 0;
};

/// A further condition "is not": every symbol but those of `set`.
constexpr CharSet Not(CharSet set) { return set.Complement(); }

/// *any*: every character at the position, and none.
inline constexpr CharSet kAny = CharSet::Everything();
/// *any other* / *other*: whatever the earlier rows of the group left. Rows are tried first
/// match first, so this holds for every character and none, and closes its group: the rows of
/// a group are those that agree with it in every column before this one.
inline constexpr CharSet kAnyOther = CharSet::RestOfGroup();
inline constexpr CharSet kOther = CharSet::RestOfGroup();
/// A column the row does not look at.
inline constexpr CharSet kNotLooked = CharSet::Everything();

}  // namespace fendral
