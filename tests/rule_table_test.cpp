// The matcher alone, on a small table of its own: which row decides, how *any* and a missing
// position meet, and where a failed condition goes.
#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

#include "rule_table.h"

namespace fendral {
namespace {

constexpr RuleTable kTable{
    {1, 2, 3},
    std::to_array<Row<3>>({
        // pos 1  pos 2      pos 3       text
        {"A", "1", kNotLooked, "A 1"},
        {"A", "12", kNotLooked, "A 1 2"},
        {"A", kAny, "X", "A any X"},
        {"A", kAnyOther, kNotLooked, "A other"},
        {"B", kAny, kNotLooked, "B any"},
        {"C", "1", kNotLooked, "C 1"},
        {"D", kAny, kNotLooked, kNoText},
    }),
    "none"};

TEST(RuleTable, FirstRowThatHoldsDecides) {
  struct Case {
    std::string_view entry;  // positions 1 to 3
    std::string_view want;   // the table's text ("none": no row holds)
  };
  const Case cases[] = {
      // An earlier row wins over a later one that also holds.
      {"A1", "A 1"}, {"A2", "A 1 2"},
      // *any* holds for a missing position too; a named literal does not.
      {"B", "B any"}, {"B?", "B any"}, {"C", "none"}, {"C1", "C 1"}, {"c1", "none"},
      // A row that fails on a later column falls through to the group's *any other* row.
      {"A5X", "A any X"}, {"A5Y", "A other"}, {"A", "A other"}, {"A1Y", "A 1"},
      // A row without text still decides, and no row of another group is taken.
      {"D1", ""}, {"E1X", "none"}, {"", "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Lookup<kTable>(EntrySymbols(VinEntry{c.entry})).view(), c.want)
        << "entry \"" << c.entry << '"';
  }
}

// The texts sit in storage that may be read past their end, as FieldText promises.
TEST(RuleTable, TextsAreTerminatedAndPadded) {
  const FieldText text = Lookup<kTable>(EntrySymbols(VinEntry{"A5Y"}));
  EXPECT_EQ(text.c_str()[text.size()], '\0');
  char copy[FieldText::kReadable];
  std::memcpy(copy, text.c_str(), sizeof copy);  // under AddressSanitizer, a short pad fails
  EXPECT_EQ(std::string_view(copy, text.size()), "A other");
}

}  // namespace
}  // namespace fendral
