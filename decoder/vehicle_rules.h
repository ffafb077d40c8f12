#pragma once

// The make, body style, year and plant rules. The rows of each table exclude one
// another, so their order only matters for reading.
#include "rule_table.h"

namespace fendral::rules {

// Position 6 picks between the two texts of car lines R and W: only the digits 1 to 4 (the
// years 1971 to 1974) give the first; 0, the letter O, anything else or nothing the second.
inline constexpr RuleTable kMakeRules{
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

inline constexpr RuleTable kBodyStyleRules{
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
inline constexpr RuleTable kYearRules{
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
inline constexpr RuleTable kPlantRules{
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

}  // namespace fendral::rules
