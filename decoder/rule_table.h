#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "char_set.h"
#include "decoded_vehicle.h"
#include "entry_symbols.h"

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
/// holds wins, which is also how a group's *any other* row takes what the rows above it leave;
/// where no row holds, the table gives its fallback text.
///
/// The rows are the source of the decode: class_table.h makes the lookups DecodeVin uses from
/// them when the program is compiled. The texts sit in one padded block of the table's own, so
/// that a result is a pointer and a length (see FieldText).
template <std::size_t Columns, std::size_t RowCount>
class RuleTable {
 public:
  using Positions = std::array<int, Columns>;
  using Rows = std::array<Row<Columns>, RowCount>;

  /// `positions` are the entry positions of the columns, `fallback` the text where no row
  /// holds (kNoText: the field stays empty).
  ///
  /// A table that could not be meant as written does not compile: a position the rules do not
  /// read, a text longer than a field holds, a cell that holds nothing (so its row never
  /// does), a row equal to an earlier one, a row after the *any other* row of its group, or a
  /// row that one earlier row always shadows (it holds wherever that row does, so it could
  /// never decide).
  consteval RuleTable(Positions positions, Rows rows, std::string_view fallback = kNoText)
      : positions_(positions) {
    Check(positions, rows, fallback);
    std::size_t used = 0;
    for (std::size_t i = 0; i <= RowCount; ++i) {
      const std::string_view text = i < RowCount ? rows[i].text : fallback;
      for (std::size_t c = 0; c < Columns; ++c) {
        cells_[i][c] = i < RowCount ? rows[i].cells[c] : CharSet::Everything();
      }
      for (std::size_t k = 0; k < text.size(); ++k) pool_[used + k] = text[k];
      texts_[i] = {static_cast<std::uint16_t>(used), static_cast<std::uint8_t>(text.size())};
      used += text.size() + 1;
    }
  }

  static constexpr std::size_t kColumnCount = Columns;
  static constexpr std::size_t kRowCount = RowCount;

  constexpr const Positions& positions() const { return positions_; }

  /// The cell of row `row` in column `column`; row RowCount is the fallback's, which holds
  /// everything.
  constexpr const CharSet& CellOf(std::size_t row, std::size_t column) const {
    return cells_[row][column];
  }

  /// The row that holds first for `symbols`, RowCount where none does: the rows tried in order.
  constexpr std::size_t RowFor(const EntrySymbols& symbols) const {
    std::size_t row = 0;
    // The fallback row, which holds everything, ends the search.
    while (!Holds(row, symbols)) ++row;
    return row;
  }

  /// The text of row `row`, the fallback's for RowCount.
  constexpr FieldText TextOf(std::size_t row) const {
    return FieldText(pool_.data() + texts_[row].offset, texts_[row].size);
  }

 private:
  static_assert(RowCount < 255, "a row number, the fallback's too, fits in one byte");

  // Room for every text and its NUL, and the padding that FieldText promises after the last.
  static constexpr std::size_t kPoolSize =
      (RowCount + 1) * (FieldText::kMaxLength + 1) + FieldText::kReadable;

  using Cells = std::array<CharSet, Columns>;
  struct Text {
    std::uint16_t offset = 0;
    std::uint8_t size = 0;
  };

  static consteval void Check(const Positions& positions, const Rows& rows,
                              std::string_view fallback) {
    for (int position : positions) {
      if (position < 1 || position > EntrySymbols::kLastPosition) {
        rule_table_error::PositionNotReadByTheRules();
      }
    }
    if (fallback.size() > FieldText::kMaxLength) rule_table_error::RuleTextLongerThanAField();
    for (std::size_t later = 0; later < RowCount; ++later) {
      const Cells& cells = rows[later].cells;
      for (const CharSet& cell : cells) {
        if (cell.IsEmpty()) rule_table_error::CellThatHoldsNothing();
      }
      if (rows[later].text.size() > FieldText::kMaxLength) {
        rule_table_error::RuleTextLongerThanAField();
      }
      for (std::size_t earlier = 0; earlier < later; ++earlier) {
        const Cells& before = rows[earlier].cells;
        if (before == cells) rule_table_error::DuplicateRow();
        if (ClosesGroupOf(before, cells)) rule_table_error::RowAfterTheAnyOtherRowOfItsGroup();
        if (Shadows(before, cells)) rule_table_error::RowAlwaysShadowedByAnEarlierRow();
      }
    }
  }

  // True where `closing` is an *any other* row and `row` agrees with it in every column
  // before its *any other* cell.
  static constexpr bool ClosesGroupOf(const Cells& closing, const Cells& row) {
    for (std::size_t c = 0; c < Columns; ++c) {
      if (closing[c].IsRestOfGroup()) return true;
      if (!(closing[c] == row[c])) return false;
    }
    return false;
  }

  static constexpr bool Shadows(const Cells& earlier, const Cells& later) {
    for (std::size_t c = 0; c < Columns; ++c) {
      if (!earlier[c].Contains(later[c])) return false;
    }
    return true;
  }

  constexpr bool Holds(std::size_t row, const EntrySymbols& symbols) const {
    for (std::size_t c = 0; c < Columns; ++c) {
      if (!cells_[row][c].Holds(symbols.At(positions_[c]))) return false;
    }
    return true;
  }

  Positions positions_;
  std::array<Cells, RowCount + 1> cells_{};
  std::array<Text, RowCount + 1> texts_{};
  std::array<char, kPoolSize> pool_{};
};

/// A rule table of any size read row by row, for code that explains a decode rather than
/// makes one. RowFor gives the row that DecodeVin's lookups pick, found by trying every row
/// from the top: slower, and never used by DecodeVin.
class RuleTableView {
 public:
  template <std::size_t Columns, std::size_t RowCount>
  explicit RuleTableView(const RuleTable<Columns, RowCount>& table)
      : table_(&table),
        positions_(table.positions().data()),
        columns_(Columns),
        rows_(RowCount),
        cellOf_(&CellOfTable<RuleTable<Columns, RowCount>>),
        textOf_(&TextOfTable<RuleTable<Columns, RowCount>>) {}

  std::size_t columns() const { return columns_; }
  /// The entry position that column `column` reads.
  int position(std::size_t column) const { return positions_[column]; }
  /// The number of rows, the fallback not counted: rows() names the fallback row.
  std::size_t rows() const { return rows_; }
  const CharSet& Cell(std::size_t row, std::size_t column) const {
    return cellOf_(table_, row, column);
  }
  /// The text of row `row`, the fallback's for rows().
  FieldText Text(std::size_t row) const { return textOf_(table_, row); }

  /// The first row whose every cell holds for `symbols`; rows() where none does.
  std::size_t RowFor(const EntrySymbols& symbols) const {
    for (std::size_t row = 0; row < rows_; ++row) {
      if (Holds(row, symbols)) return row;
    }
    return rows_;
  }

  /// Whether every cell of row `row` holds for `symbols`.
  bool Holds(std::size_t row, const EntrySymbols& symbols) const {
    for (std::size_t column = 0; column < columns_; ++column) {
      if (!Cell(row, column).Holds(symbols.At(position(column)))) return false;
    }
    return true;
  }

 private:
  template <class Table>
  static const CharSet& CellOfTable(const void* table, std::size_t row, std::size_t column) {
    return static_cast<const Table*>(table)->CellOf(row, column);
  }
  template <class Table>
  static FieldText TextOfTable(const void* table, std::size_t row) {
    return static_cast<const Table*>(table)->TextOf(row);
  }

  const void* table_;
  const int* positions_;
  std::size_t columns_;
  std::size_t rows_;
  const CharSet& (*cellOf_)(const void*, std::size_t, std::size_t);
  FieldText (*textOf_)(const void*, std::size_t);
};

/// The text of the first row of `table` that holds for `symbols`, or the table's fallback.
template <const auto& table>
constexpr FieldText Lookup(const EntrySymbols& symbols) {
  return table.TextOf(table.RowFor(symbols));
}

}  // namespace fendral
