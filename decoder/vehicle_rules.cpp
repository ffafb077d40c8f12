// The make, body style, year, plant and sequence rules. The rows of each table exclude one
// another, so their order only matters for reading.
#include <array>
#include <cstddef>
#include <optional>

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
    })};
constexpr std::string_view kUnknownMake = "Unknown make";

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
    })};
constexpr std::string_view kUnknownBodyStyle = "Unknown body style";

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
    })};
constexpr std::string_view kUnknownYear = "Unknown Year";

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
    })};
constexpr std::string_view kUnknownPlant = "Unknown assembly plant";

constexpr int kSequenceFirst = 8;
constexpr int kSequenceLast = 13;

}  // namespace

void DecodeMake(const VinEntry& entry, DecodedVehicle& vehicle) {
  vehicle.make.Assign(kMakeRules.Lookup(entry).value_or(kUnknownMake));
}

void DecodeBodyStyle(const VinEntry& entry, DecodedVehicle& vehicle) {
  vehicle.bodyStyle.Assign(kBodyStyleRules.Lookup(entry).value_or(kUnknownBodyStyle));
}

void DecodeYear(const VinEntry& entry, DecodedVehicle& vehicle) {
  vehicle.modelYear.Assign(kYearRules.Lookup(entry).value_or(kUnknownYear));
}

void DecodePlant(const VinEntry& entry, DecodedVehicle& vehicle) {
  vehicle.assemblyPlant.Assign(kPlantRules.Lookup(entry).value_or(kUnknownPlant));
}

void DecodeSequence(const VinEntry& entry, DecodedVehicle& vehicle) {
  // Position 8 carries the sequence's first digit one higher than it reads: 1 stands for 0.
  if (!entry.Has(kSequenceFirst)) return;
  const char first = entry.At(kSequenceFirst);
  if (first < '1' || first > '6') return;
  std::array<char, kSequenceLast - kSequenceFirst + 1> sequence{};
  sequence[0] = static_cast<char>(first - 1);
  std::size_t length = 1;
  for (int position = kSequenceFirst + 1; position <= kSequenceLast && entry.Has(position);
       ++position) {
    sequence[length++] = entry.At(position);
  }
  vehicle.sequence.Assign({sequence.data(), length});
}

}  // namespace fendral
