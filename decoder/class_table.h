#pragma once

#include <array>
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

  /// The combination of `key`.
  static std::size_t CombinationOf(std::size_t key) {
    if constexpr (kTableCount == 1) {
      return kByKey[key].rows[0];
    } else {
      return kByKey[key].combination;
    }
  }

  /// The text table `kTable` (counted in the order given) gives for `key`: from the key's own
  /// rows, which lie beside its combination, so that it waits for no further load.
  template <std::size_t kTable>
  static FieldText TextOfKey(std::size_t key) {
    return kTexts<kTable>[kByKey[key].rows[kTable]];
  }

  /// The text table `kTable` gives for combination `combination`.
  template <std::size_t kTable>
  static FieldText TextOf(std::size_t combination) {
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

};

}  // namespace fendral
