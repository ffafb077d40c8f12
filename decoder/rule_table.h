#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "char_set.h"
#include "vin_entry.h"

namespace fendral {

/// The text of a row that holds but gives no text: it still ends the search of its group.
inline constexpr std::string_view kNoText{};

/// One row of a rule table: the symbols each read position must hold, and the text it gives.
template <std::size_t Columns>
struct Row {
  std::array<CharSet, Columns> cells;
  std::string_view text;
};

/// An ordered rule table over fixed positions of the entry. The first row whose every cell
/// holds wins, which is also how a group's *any other* row takes what the rows above it leave.
///
/// Rows are indexed by the symbol of their first column, so a lookup only tries the rows of one
/// group; the constructor refuses (at compile time, for a constexpr table) a table whose rows for
/// one first-column symbol are not adjacent, since the index could not keep their order then.
template <std::size_t Columns, std::size_t RowCount>
class RuleTable {
 public:
  using Positions = std::array<int, Columns>;
  using Rows = std::array<Row<Columns>, RowCount>;

  constexpr RuleTable(Positions positions, Rows rows) : positions_(positions), rows_(rows) {
    for (std::size_t symbol = 0; symbol < index_.size(); ++symbol) {
      Range& range = index_[symbol];
      for (std::size_t i = 0; i < RowCount; ++i) {
        if (!rows_[i].cells[0].Holds(static_cast<Symbol>(symbol))) continue;
        if (range.begin == range.end) {
          range.begin = static_cast<std::uint8_t>(i);
        } else if (range.end != i) {
          throw "rows sharing a first-column symbol must stand together";
        }
        range.end = static_cast<std::uint8_t>(i + 1);
      }
    }
  }

  /// The text of the first row that holds for `entry`, or nothing where no row holds.
  constexpr std::optional<std::string_view> Lookup(const VinEntry& entry) const {
    std::array<Symbol, Columns> symbols{};
    for (std::size_t c = 0; c < Columns; ++c) symbols[c] = SymbolAt(entry, positions_[c]);
    const Range range = index_[symbols[0]];
    for (std::size_t i = range.begin; i < range.end; ++i) {
      if (RowHolds(rows_[i], symbols)) return rows_[i].text;
    }
    return std::nullopt;
  }

 private:
  static_assert(RowCount < 256, "the index keeps row numbers in one byte");

  struct Range {
    std::uint8_t begin = 0;
    std::uint8_t end = 0;
  };

  static constexpr bool RowHolds(const Row<Columns>& row,
                                 const std::array<Symbol, Columns>& symbols) {
    // Column 0 already holds: the index only hands out rows that accept its symbol.
    for (std::size_t c = 1; c < Columns; ++c) {
      if (!row.cells[c].Holds(symbols[c])) return false;
    }
    return true;
  }

  Positions positions_;
  Rows rows_;
  std::array<Range, kSymbolCount> index_{};
};

}  // namespace fendral
