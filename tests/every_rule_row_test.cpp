// Every row of every rule table decodes as worked out by hand (every_rule_row_cases.h), and
// its text may be copied whole as a writer copies it.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string_view>

#include "decode_vin.h"
#include "every_rule_row_cases.h"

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

}  // namespace
}  // namespace fendral
