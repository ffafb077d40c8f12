#pragma once

#include <cstddef>
#include <span>

#include "char_set.h"
#include "decoded_vehicle.h"

namespace fendral {

/// A rule table's rows as written, in their order, for code that walks them one by one rather
/// than through the lookup's index: the fuzzers' reference decoder.
struct RuleRows {
  /// The entry position each column reads.
  std::span<const int> positions;
  std::size_t rowCount = 0;
  /// The cell of `row` (below rowCount) in `column`.
  CharSet (*cell)(std::size_t row, std::size_t column) = nullptr;
  /// The text of `row`; for rowCount, the table's fallback.
  FieldText (*text)(std::size_t row) = nullptr;
};

/// The rows of `table`, a RuleTable with static storage.
template <const auto& table>
constexpr RuleRows RowsOf() {
  return {table.positions(), table.kRowCount,
          [](std::size_t row, std::size_t column) { return table.CellsOf(row)[column]; },
          [](std::size_t row) { return table.TextOf(row); }};
}

/// The tables behind DecodeMake, DecodeModel, DecodeBodyStyle, DecodeEngine, DecodeYear and
/// DecodePlant (rule_sets.h).
RuleRows MakeRows();
RuleRows ModelRows();
RuleRows BodyStyleRows();
RuleRows EngineRows();
RuleRows YearRows();
RuleRows PlantRows();

}  // namespace fendral
