// Every row of every rule table decodes as worked out by hand (every_rule_row_cases.h), and
// its text may be copied whole as a writer copies it.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "decode_vin.h"
#include "entry_symbols.h"
#include "every_rule_row_cases.h"
#include "rule_sets.h"

namespace fendral {
namespace {

using every_rule_row::FieldOf;
using every_rule_row::kEveryRow;
using every_rule_row::RowCase;
using every_rule_row::RuleSetRows;

// The text as a writer may take it: a copy of FieldText::kReadable bytes from c_str(), which
// AddressSanitizer checks lie in readable storage; the text ends at its NUL.
std::string_view CopiedWhole(const FieldText& text, std::array<char, FieldText::kReadable>& copy) {
  std::memcpy(copy.data(), text.c_str(), copy.size());
  EXPECT_EQ(copy[text.size()], '\0');
  return {copy.data(), text.size()};
}

TEST(RuleTables, EveryRowGivesItsText) {
  for (const RuleSetRows& ruleSet : kEveryRow) {
    for (const RowCase& c : ruleSet.rows) {
      std::array<char, FieldText::kReadable> copy;
      EXPECT_EQ(CopiedWhole(FieldOf(DecodeVin(VinEntry(c.entry)), ruleSet.field), copy), c.want)
          << "row \"" << c.row << "\", entry \"" << c.entry << '"';
    }
  }
}

RuleTableView RowsOf(every_rule_row::Field field) {
  using every_rule_row::Field;
  switch (field) {
    case Field::kMake: return MakeRuleRows();
    case Field::kModel: return ModelRuleRows();
    case Field::kBodyStyle: return BodyStyleRuleRows();
    case Field::kEngine: return EngineRuleRows();
    case Field::kModelYear: return YearRuleRows();
    case Field::kAssemblyPlant: return PlantRuleRows();
  }
  return MakeRuleRows();
}

// A sweep of mutations over the rows, done once for all: a row whose text or cells changed
// fails above only where one of the cases is decided by that row, and DecodeVin gives that
// row's own text (the same storage, not an equal text of another row) for it. So every row,
// the fallback's too where a table has one, decides at least one case there.
TEST(RuleTables, EveryRowDecidesACaseAndGivesItsOwnText) {
  for (const RuleSetRows& ruleSet : kEveryRow) {
    const RuleTableView rows = RowsOf(ruleSet.field);
    std::vector<bool> decides(rows.rows() + 1, false);
    for (const RowCase& c : ruleSet.rows) {
      const std::size_t row = rows.RowFor(EntrySymbols(VinEntry(c.entry)));
      decides[row] = true;
      EXPECT_EQ(FieldOf(DecodeVin(VinEntry(c.entry)), ruleSet.field).c_str(),
                rows.Text(row).c_str())
          << "entry \"" << c.entry << '"';
    }
    for (std::size_t row = 0; row < rows.rows(); ++row) {
      EXPECT_TRUE(decides[row]) << "no case for row " << row << " of table "
                                << static_cast<int>(ruleSet.field);
    }
  }
}

}  // namespace
}  // namespace fendral
