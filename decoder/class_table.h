#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "decoded_vehicle.h"
#include "entry_symbols.h"
#include "rule_table.h"

namespace fendral {

// How ClassTable (below) is worked out while compiling.
namespace class_table {

// The positions some tables read, each once, in the order the tables name them; per position,
// the class of each symbol, a symbol of each class, and the stride of the position's class in
// a key.
struct Layout {
  std::array<int, EntrySymbols::kLastPosition> positions{};
  std::size_t positionCount = 0;
  std::array<std::array<std::uint8_t, kSymbolCount>, EntrySymbols::kLastPosition> classOf{};
  std::array<std::size_t, EntrySymbols::kLastPosition> classCount{};
  std::array<std::array<Symbol, kSymbolCount>, EntrySymbols::kLastPosition> member{};
  std::array<std::size_t, EntrySymbols::kLastPosition> stride{};
  std::size_t keys = 1;
};

// Whether a cell of `table` at `position` holds one of `a` and `b` and not the other.
template <class Table>
consteval bool TellsApart(const Table& table, int position, Symbol a, Symbol b) {
  for (std::size_t column = 0; column < Table::kColumnCount; ++column) {
    if (table.positions()[column] != position) continue;
    for (std::size_t row = 0; row < Table::kRowCount; ++row) {
      const CharSet& cell = table.CellOf(row, column);
      if (cell.Holds(a) != cell.Holds(b)) return true;
    }
  }
  return false;
}

template <const auto&... kTables>
consteval Layout MakeLayout() {
  Layout layout;
  const auto addPositions = [&](const auto& table) {
    for (const int position : table.positions()) {
      bool known = false;
      for (std::size_t i = 0; i < layout.positionCount; ++i) {
        known = known || layout.positions[i] == position;
      }
      if (!known) layout.positions[layout.positionCount++] = position;
    }
  };
  (addPositions(kTables), ...);
  for (std::size_t p = layout.positionCount; p-- > 0;) {
    const int position = layout.positions[p];
    std::size_t& count = layout.classCount[p];
    for (std::size_t symbol = 0; symbol < kSymbolCount; ++symbol) {
      const auto s = static_cast<Symbol>(symbol);
      std::size_t cls = 0;
      while (cls < count && (TellsApart(kTables, position, layout.member[p][cls], s) || ...)) {
        ++cls;
      }
      if (cls == count) layout.member[p][count++] = s;
      layout.classOf[p][symbol] = static_cast<std::uint8_t>(cls);
    }
    layout.stride[p] = layout.keys;
    layout.keys *= count;
  }
  return layout;
}

// The symbol at each position, 1 to kLastPosition (0 is not one).
using Symbols = std::array<Symbol, EntrySymbols::kLastPosition + 1>;

// The row of `table` that holds first for `at`: the rows as the rule tables are read.
template <class Table>
consteval std::size_t FirstRow(const Table& table, const Symbols& at) {
  const auto& positions = table.positions();
  for (std::size_t row = 0; row < Table::kRowCount; ++row) {
    std::size_t column = 0;
    while (column < Table::kColumnCount &&
           table.CellOf(row, column).Holds(at[static_cast<std::size_t>(positions[column])])) {
      ++column;
    }
    if (column == Table::kColumnCount) return row;
  }
  return Table::kRowCount;
}

template <std::size_t kKeys, std::size_t kTableCount>
struct Assignment {
  std::array<std::uint16_t, kKeys> combinationOf{};
  // Per combination, as many as there are, the row each table picks.
  std::array<std::array<std::uint8_t, kTableCount>, kKeys> rowsOf{};
  std::size_t combinations = 0;
};

// Every key's rows, and the combinations they make, numbered as first met.
template <const Layout& kLayout, const auto&... kTables>
consteval auto Assign() {
  constexpr std::size_t kRowKeys = ((std::remove_cvref_t<decltype(kTables)>::kRowCount + 1) * ...);
  Assignment<kLayout.keys, sizeof...(kTables)> assigned;
  std::array<std::uint16_t, kRowKeys> numberOf{};  // 0: none yet
  for (std::size_t key = 0; key < kLayout.keys; ++key) {
    Symbols at{};
    for (std::size_t p = 0; p < kLayout.positionCount; ++p) {
      at[static_cast<std::size_t>(kLayout.positions[p])] =
          kLayout.member[p][key / kLayout.stride[p] % kLayout.classCount[p]];
    }
    std::array<std::uint8_t, sizeof...(kTables)> rows{};
    std::size_t rowKey = 0;
    std::size_t t = 0;
    ((rows[t] = static_cast<std::uint8_t>(FirstRow(kTables, at)),
      rowKey = rowKey * (std::remove_cvref_t<decltype(kTables)>::kRowCount + 1) + rows[t], ++t),
     ...);
    if (numberOf[rowKey] == 0) {
      assigned.rowsOf[assigned.combinations] = rows;
      numberOf[rowKey] = static_cast<std::uint16_t>(++assigned.combinations);
    }
    assigned.combinationOf[key] = static_cast<std::uint16_t>(numberOf[rowKey] - 1);
  }
  return assigned;
}

}  // namespace class_table

/// A lookup table made from one or more rule tables when the program is compiled, giving the
/// same rows as their first-match search in a few loads.
///
/// At each entry position the tables read, the symbols that no cell of these tables tells
/// apart (every cell holds all of them or none) form one class: the rules cannot choose
/// differently between them. So the rows the tables pick depend on the classes alone, and a
/// table from each combination of classes to the rows every table picks there is the whole
/// search. Keys that give the same rows are one *combination*, so a combination stands for what
/// the tables give, and there are few enough to key other things made ahead by them.
template <const auto&... kTables>
class ClassTable {
 public:
  static constexpr std::size_t kTableCount = sizeof...(kTables);

 private:
  static constexpr class_table::Layout kLayout = class_table::MakeLayout<kTables...>();
  static constexpr auto kAssigned = class_table::Assign<kLayout, kTables...>();

 public:
  /// The number of combinations: each number below it is one. With one table, a combination
  /// is its row (the fallback's last), so that no number of its own need be looked up.
  static constexpr std::size_t kCombinations =
      kTableCount == 1 ? std::remove_cvref_t<decltype((kTables, ...))>::kRowCount + 1
                       : kAssigned.combinations;

  /// The key of an entry: what every lookup below takes. `symbolAt(position)` gives the
  /// symbol at a position (1 to EntrySymbols::kLastPosition).
  template <class SymbolAt>
  [[gnu::always_inline]] static std::size_t KeyOf(const SymbolAt& symbolAt) {
    std::size_t key = 0;
    [&]<std::size_t... P>(std::index_sequence<P...>) {
      ((key += kStrideOf[P][symbolAt(kLayout.positions[P])]), ...);
    }(std::make_index_sequence<kLayout.positionCount>{});
    return key;
  }

  /// The number of keys: KeyOf gives one below it.
  static constexpr std::size_t kKeys = kLayout.keys;

  /// What the symbol `symbol` at `position` (1 to EntrySymbols::kLastPosition) adds to a key:
  /// KeyOf is the sum over the positions; 0 where no table reads the position.
  static constexpr std::size_t StrideAt(int position, Symbol symbol) {
    for (std::size_t p = 0; p < kLayout.positionCount; ++p) {
      if (kLayout.positions[p] == position) return kStrideOf[p][symbol];
    }
    return 0;
  }

  /// The combination of `key`.
  static std::size_t CombinationOf(std::size_t key) {
    if constexpr (kTableCount == 1) {
      return kByKey[key].rows[0];
    } else {
      return kByKey[key].combination;
    }
  }

  /// The text table `kTable` (counted in the order given) gives for `key`: from the key's own
  /// rows, which lie beside its combination, so that it waits for no further load. It lives
  /// in the decoder's static storage.
  // A reference, not a copy, for speed: a record made of the table's own texts copies each
  // whole (a 16-byte move), where a text by value is copied member by member (two loads and
  // two stores).
  template <std::size_t kTable>
  static const FieldText& TextOfKey(std::size_t key) {
    if constexpr (kTextsByKey) {
      return kTextOfKey<kTable>[key];
    } else {
      return kTexts<kTable>[kByKey[key].rows[kTable]];
    }
  }

  /// The text table `kTable` gives for combination `combination`, in static storage.
  template <std::size_t kTable>
  static const FieldText& TextOf(std::size_t combination) {
    if constexpr (kTableCount == 1) {
      return kTexts<kTable>[combination];
    } else {
      return kTexts<kTable>[kRowsOf[combination][kTable]];
    }
  }

 private:
  static_assert(kLayout.keys <= 65536 && kCombinations <= 65536,
                "a key and a combination fit in 16 bits");
  using Combination = std::conditional_t<(kCombinations <= 256), std::uint8_t, std::uint16_t>;
  using Stride = std::conditional_t<(kLayout.keys <= 256), std::uint8_t, std::uint16_t>;

  // Per position and symbol, the class times the position's stride: a key is their sum.
  static constexpr auto kStrideOf = [] {
    std::array<std::array<Stride, kSymbolCount>, kLayout.positionCount> strideOf{};
    for (std::size_t p = 0; p < kLayout.positionCount; ++p) {
      for (std::size_t symbol = 0; symbol < kSymbolCount; ++symbol) {
        strideOf[p][symbol] = static_cast<Stride>(kLayout.classOf[p][symbol] * kLayout.stride[p]);
      }
    }
    return strideOf;
  }();

  // What a key gives: the row of each table and, with more than one, the combination.
  struct MultiEntry {
    Combination combination;
    std::array<std::uint8_t, kTableCount> rows;
  };
  struct SingleEntry {
    std::array<std::uint8_t, 1> rows;
  };
  using KeyEntry = std::conditional_t<kTableCount == 1, SingleEntry, MultiEntry>;

  static constexpr auto kByKey = [] {
    std::array<KeyEntry, kLayout.keys> byKey{};
    for (std::size_t key = 0; key < kLayout.keys; ++key) {
      const std::size_t combination = kAssigned.combinationOf[key];
      for (std::size_t t = 0; t < kTableCount; ++t) {
        byKey[key].rows[t] = kAssigned.rowsOf[combination][t];
      }
      if constexpr (kTableCount > 1) {
        byKey[key].combination = static_cast<Combination>(combination);
      }
    }
    return byKey;
  }();

  static constexpr auto kRowsOf = [] {
    std::array<std::array<std::uint8_t, kTableCount>, kAssigned.combinations> rowsOf{};
    for (std::size_t c = 0; c < rowsOf.size(); ++c) rowsOf[c] = kAssigned.rowsOf[c];
    return rowsOf;
  }();

  template <std::size_t kTable>
  static constexpr const auto& TableAt() {
    return std::get<kTable>(std::forward_as_tuple(kTables...));
  }

  // Per table, the text of each row, the fallback's last.
  template <std::size_t kTable>
  static constexpr auto kTexts = [] {
    constexpr const auto& table = TableAt<kTable>();
    std::array<FieldText, std::remove_cvref_t<decltype(table)>::kRowCount + 1> texts{};
    for (std::size_t row = 0; row < texts.size(); ++row) texts[row] = table.TextOf(row);
    return texts;
  }();

  // Where the keys are few, each key's text straight from the key, a load sooner than through
  // its row: a decode waits on that chain of loads. Not in the page, for its size limit.
#if defined(__EMSCRIPTEN__)
  static constexpr bool kTextsByKey = false;
#else
  static constexpr bool kTextsByKey = kLayout.keys <= 256;
#endif

  template <std::size_t kTable>
  static constexpr auto kTextOfKey = [] {
    std::array<FieldText, kTextsByKey ? kLayout.keys : 0> texts{};
    for (std::size_t key = 0; key < texts.size(); ++key) {
      texts[key] = kTexts<kTable>[kByKey[key].rows[kTable]];
    }
    return texts;
  }();

};

/// The keys of several ClassTables at once, each in a field of bits of one word: per position
/// and byte, the sum of what that byte adds to each table's key, each at its field's shift. A
/// key never reaches the next field (it is below its table's kKeys), so adding the words of the
/// positions gives every table's key with no carry between them. Written so for speed: a
/// decode then takes one load per position, where the tables apart take a load per position
/// each table reads, after one that turns the byte into its symbol.
template <class... Tables>
class PackedKeys {
 public:
  /// The index of a position past the end of the entry; every other index is the byte.
  static constexpr std::size_t kNoByte = 256;

  /// The packed keys of an entry: `indexAt(position)` gives the byte at a position (1 to
  /// EntrySymbols::kLastPosition) or kNoByte.
  template <class IndexAt>
  [[gnu::always_inline]] static std::uint64_t Of(const IndexAt& indexAt) {
    std::uint64_t packed = 0;
    [&]<std::size_t... P>(std::index_sequence<P...>) {
      ((packed += kByIndex[P][indexAt(static_cast<int>(P) + 1)]), ...);
    }(std::make_index_sequence<EntrySymbols::kLastPosition>{});
    return packed;
  }

  /// For an entry of `length` bytes (less than VinEntry::kDecodedPositions) given to Of as
  /// bytes of zero past its end: what, added to Of's sum, makes it the sum with kNoByte there.
  /// (In the word's arithmetic, modulo 2 to the 64: the sum it comes to is the true one.)
  static std::uint64_t PastTheEnd(std::size_t length) { return kPastTheEnd[length]; }

  /// The key of table `kTable` (counted in the order given) in `packed`.
  template <std::size_t kTable>
  static std::size_t Key(std::uint64_t packed) {
    return static_cast<std::size_t>(packed >> kShift[kTable]) & ((std::uint64_t{1} << kBits[kTable]) - 1);
  }

 private:
  static constexpr std::array<unsigned, sizeof...(Tables)> kBits{
      static_cast<unsigned>(std::bit_width(Tables::kKeys - 1))...};
  static constexpr auto kShift = [] {
    std::array<unsigned, sizeof...(Tables)> shift{};
    for (std::size_t t = 1; t < shift.size(); ++t) shift[t] = shift[t - 1] + kBits[t - 1];
    return shift;
  }();
  static_assert(kShift.back() + kBits.back() <= 64, "the keys fit in one word");

  static constexpr auto kByIndex = [] {
    std::array<std::array<std::uint64_t, kNoByte + 1>, EntrySymbols::kLastPosition> byIndex{};
    for (int position = 1; position <= EntrySymbols::kLastPosition; ++position) {
      for (std::size_t index = 0; index <= kNoByte; ++index) {
        const Symbol symbol =
            index == kNoByte ? kNoCharacter : SymbolOf(static_cast<char>(index));
        std::size_t t = 0;
        std::uint64_t sum = 0;
        ((sum += std::uint64_t{Tables::StrideAt(position, symbol)} << kShift[t++]), ...);
        byIndex[static_cast<std::size_t>(position - 1)][index] = sum;
      }
    }
    return byIndex;
  }();

  static constexpr auto kPastTheEnd = [] {
    std::array<std::uint64_t, VinEntry::kDecodedPositions> pastTheEnd{};
    for (std::size_t length = 0; length < pastTheEnd.size(); ++length) {
      for (std::size_t p = length; p < kByIndex.size(); ++p) {
        pastTheEnd[length] += kByIndex[p][kNoByte] - kByIndex[p][0];
      }
    }
    return pastTheEnd;
  }();
};

}  // namespace fendral
