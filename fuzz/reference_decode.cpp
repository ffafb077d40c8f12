// The decoder as the rules read, for its fuzzer to compare DecodeVin with: each table's rows in
// order, the first whose every cell holds deciding, and no index, no symbols taken ahead.
#include "reference_decode.h"

#include <cstddef>

#include "entry_symbols.h"
#include "rule_sets.h"

namespace fendral::fuzz {
namespace {

// What position `position` (counted from 1) of the entry holds, as a cell names it: one of the
// literals 0-9 and A-Z, another byte, or nothing past the entry's end.
Symbol SymbolIn(std::string_view entry, int position) {
  if (static_cast<std::size_t>(position) > entry.size()) return kNoCharacter;
  const char c = entry[static_cast<std::size_t>(position) - 1];
  if (c >= '0' && c <= '9') return static_cast<Symbol>(c - '0');
  if (c >= 'A' && c <= 'Z') return static_cast<Symbol>(c - 'A' + 10);
  return kOtherByte;
}

// Walks the rows itself: the view's own RowFor would share what it is checked against.
std::string_view FirstRowThatHolds(const RuleTableView& rows, std::string_view entry) {
  for (std::size_t row = 0; row < rows.rows(); ++row) {
    bool holds = true;
    for (std::size_t column = 0; column < rows.columns(); ++column) {
      holds = holds && rows.Cell(row, column).Holds(SymbolIn(entry, rows.position(column)));
    }
    if (holds) return rows.Text(row).view();
  }
  return rows.Text(rows.rows()).view();
}

}  // namespace

ReferenceRecord ReferenceDecode(std::string_view entry) {
  ReferenceRecord record{FirstRowThatHolds(MakeRuleRows(), entry),
                         FirstRowThatHolds(ModelRuleRows(), entry),
                         FirstRowThatHolds(BodyStyleRuleRows(), entry),
                         FirstRowThatHolds(EngineRuleRows(), entry),
                         FirstRowThatHolds(YearRuleRows(), entry),
                         FirstRowThatHolds(PlantRuleRows(), entry),
                         {}};
  // Positions 8 to 13, where 8 is 1 to 6 and stands for the digit one lower.
  if (entry.size() >= 8 && entry[7] >= '1' && entry[7] <= '6') {
    record.sequence = static_cast<char>(entry[7] - 1);
    record.sequence += entry.substr(8, 5);
  }
  return record;
}

}  // namespace fendral::fuzz
