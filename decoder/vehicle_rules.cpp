// The make, body style, year, plant and sequence rules. The rows of each table exclude one
// another, so their order only matters for reading.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rule_sets.h"
#include "rule_table.h"

namespace fendral {
namespace {

// Position 6 picks between the two texts of car lines R and W: only the digits 1 to 4 (the
// years 1971 to 1974) give the first; 0, the letter O, anything else or nothing the second.
constexpr RuleTable kMakeRules{
    {1, 6},
    std::to_array<Row<2>>({
        // pos 1  pos 6      make
        {"B", kAny, "Barracuda"},
        {"C", kAny, "Chrysler"},
        {"D", kAny, "Dodge"},
        {"J", kAny, "Challenger"},
        {"L", kAny, "Dart"},
        {"P", kAny, "Plymouth"},
        {"R", "1234", "Satellite"},
        {"R", kAnyOther, "Belvedere"},
        {"V", kAny, "Valiant"},
        {"W", "1234", "Charger"},
        {"W", kAnyOther, "Coronet"},
        {"X", kAny, "Charger"},
        {"Y", kAny, "Imperial"},
    }),
    "Unknown make"};

constexpr RuleTable kBodyStyleRules{
    {3, 4},
    std::to_array<Row<2>>({
        // pos 3  pos 4  bodyStyle
        {"2", "1", "2-door sedan"},
        {"2", "3", "2-door Hard Top"},
        {"2", "7", "2-door convertible"},
        {"2", "9", "2-door sport coupe"},
        {"4", "1", "4-door sedan"},
        {"4", "5", "4-door wagon, 6 passenger"},
        {"4", "6", "4-door wagon, 9 passenger"},
    }),
    "Unknown body style"};

// The letter O reads as 1970 here, and only here; the digit 5 names no year.
constexpr RuleTable kYearRules{
    {6},
    std::to_array<Row<1>>({
        // pos 6  modelYear
        {"6", "1966"},
        {"7", "1967"},
        {"8", "1968"},
        {"9", "1969"},
        {"0O", "1970"},
        {"1", "1971"},
        {"2", "1972"},
        {"3", "1973"},
        {"4", "1974"},
    }),
    "Unknown Year"};

// Each plant has a letter and, all but New Stanton, a digit; the digit 0 names no plant.
constexpr RuleTable kPlantRules{
    {7},
    std::to_array<Row<1>>({
        // pos 7  assemblyPlant
        {"A1", "Lynch Road, Detroit, MI"},
        {"B2", "Dodge Main, Hamtramck, MI"},
        {"C3", "Jefferson Avenue, Detroit, MI"},
        {"D4", "Belvidere, IL"},
        {"E5", "Los Angeles, CA"},
        {"F6", "Newark, DE"},
        {"G7", "St. Louis, MO"},
        {"H", "New Stanton, PA"},
        {"P8", "Export"},
        {"R9", "Windsor, ONT, Canada"},
    }),
    "Unknown assembly plant"};

}  // namespace

RuleTableView MakeRuleRows() { return RuleTableView(kMakeRules); }
RuleTableView BodyStyleRuleRows() { return RuleTableView(kBodyStyleRules); }
RuleTableView YearRuleRows() { return RuleTableView(kYearRules); }
RuleTableView PlantRuleRows() { return RuleTableView(kPlantRules); }

FieldText DecodeMake(const EntrySymbols& symbols) {
  return Lookup<kMakeRules>(symbols);
}

FieldText DecodeBodyStyle(const EntrySymbols& symbols) {
  return Lookup<kBodyStyleRules>(symbols);
}

FieldText DecodeYear(const EntrySymbols& symbols) {
  return Lookup<kYearRules>(symbols);
}

FieldText DecodePlant(const EntrySymbols& symbols) {
  return Lookup<kPlantRules>(symbols);
}

SequenceText DecodeSequence(const VinEntry& entry) {
  // Position 8 carries the sequence's first digit one higher than it reads: 1 stands for 0.
  if (!entry.Has(kSequenceFirst)) return {};
  const char first = entry.At(kSequenceFirst);
  if (first < kSequenceLeadLowest || first > kSequenceLeadHighest) return {};
  // Written by hand for speed: the text is gathered in one word and stored whole, since a
  // store of its bytes one by one stalls the copy of the record that reads them back.
  const std::string_view rest = entry.Slice(kSequenceFirst + 1, kSequenceLast);
  std::uint64_t word = static_cast<unsigned char>(first - 1);
  for (std::size_t i = 0; i < rest.size(); ++i) {
    word |= std::uint64_t{static_cast<unsigned char>(rest[i])} << (8 * (i + 1));
  }
  SequenceText::Chars chars;
  for (std::size_t i = 0; i < chars.size(); ++i) chars[i] = static_cast<char>(word >> (8 * i));
  return SequenceText(chars, 1 + rest.size());
}

}  // namespace fendral
