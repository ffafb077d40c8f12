// The engine rules: one engine code stands for different engines in different years, and in a
// few years the series letter or the car line chooses between texts. Each code's rows end in
// an *other* row (or are a single *any* row), so a known code always finds its text here.
#include "rule_sets.h"
#include "rule_table.h"

namespace fendral {
namespace {

// The four numbers name the VIN positions that the cells of a row test, in that order, so a row's
// cells and this list must change together. A cell such as "6789" accepts one character, whichever
// of the four it is. Code H in year 8 with series M takes "383 4bbl, Roadrunner, 335HP" for car
// line R and the Magnum text for other car lines; with another series it takes "383 4bbl, 330HP"
// and the car line is not looked at. The text after the rows answers for codes that have none,
// such as K. Each text must fit FieldText::kMaxLength, 49 characters.
constexpr RuleTable kEngineRules{
    {5, 6, 2, 1},
    std::to_array<Row<4>>({
        // pos 5 (code)  pos 6 (years)  pos 2 (series)  pos 1 (car line)  engine
        {"A", "6", kNotLooked, kNotLooked, "170 1bbl Slant Six, 101HP"},
        {"A", kOther, kNotLooked, kNotLooked, "170 1bbl Slant Six, 115HP"},
        {"B", "6789", kNotLooked, kNotLooked, "225 1bbl Slant-6, 145HP"},
        {"B", "01", kNotLooked, kNotLooked, "198 1bbl Slant-6, 125HP"},
        {"B", "2", kNotLooked, kNotLooked, "198 1bbl Slant Six, 110HP"},
        {"B", "34", kNotLooked, kNotLooked, "198 1bbl Slant Six, 105HP"},
        {"B", kOther, kNotLooked, kNotLooked, "Unknown Engine"},
        {"C", "6789", kNotLooked, kNotLooked, "Special order Slant Six"},
        {"C", "01", kNotLooked, kNotLooked, "225 1bbl Slant Six, 145HP"},
        {"C", "2", kNotLooked, kNotLooked, "198 1bbl Slant Six, 110HP"},
        {"C", "34", kNotLooked, kNotLooked, "198 1bbl Slant Six, 105HP"},
        {"C", kOther, kNotLooked, kNotLooked, "Unknown Engine"},
        {"D", "6", "P", kNotLooked, "273 4bbl V8, 275HP"},
        {"D", "6", Not("P"), kNotLooked, "273 2bbl V8, 180HP"},
        {"D", "7", kNotLooked, kNotLooked, "273 2bbl V8, 180HP"},
        {"D", kOther, kNotLooked, kNotLooked, "273 2bbl V8, 190HP"},
        {"E", "6", kNotLooked, kNotLooked, "318 2bbl V8, 230HP"},
        {"E", "7", kNotLooked, kNotLooked, "273 4bbl V8, 275HP"},
        {"E", kOther, kNotLooked, kNotLooked, "Special order Slant-6"},
        {"F", "6", kNotLooked, kNotLooked, "361 2bbl V8, 265HP"},
        {"F", kOther, kNotLooked, kNotLooked, "318 2bbl V8 , 230HP"},
        {"G", "6", kNotLooked, kNotLooked, "383 4bbl V8, 325HP"},
        {"G", "7", kNotLooked, kNotLooked, "383 2bbl V8, 270HP"},
        {"G", "89", kNotLooked, kNotLooked, "383 2bbl V8, 290HP"},
        {"G", "01", kNotLooked, kNotLooked, "318 2bbl V8, 230HP"},
        {"G", "23", kNotLooked, kNotLooked, "318 2bbl V8, 150HP"},
        {"G", "4", Not("M"), kNotLooked, "318 2bbl V8, 150HP"},
        {"G", "4", "M", kNotLooked, "318 2bbl V8, 170HP"},
        {"G", kOther, kNotLooked, kNotLooked, "Unknown Engine"},
        {"H", "6", kNotLooked, kNotLooked, "426 2x4bbl Hemi, 425HP"},
        {"H", "7", kNotLooked, kNotLooked, "383 4bbl, 335HP"},
        {"H", "89", "M", "R", "383 4bbl, Roadrunner, 335HP"},
        {"H", "89", "M", Not("R"), "383 4bbl, Magnum, 335HP"},
        {"H", "89", Not("M"), kNotLooked, "383 4bbl, 330HP"},
        {"H", "01", kNotLooked, kNotLooked, "340 4bbl,275HP"},
        {"H", "23", kNotLooked, kNotLooked, "340 4bbl,240HP"},
        {"H", kOther, kNotLooked, kNotLooked, "Unknown Engine"},
        {"J", "789", kNotLooked, kNotLooked, "426 2x4bbl Hemi, 425HP"},
        {"J", "0", "H", "J", "340 3x2bbl, 290HP"},
        {"J", "0", "S", "B", "340 3x2bbl, 290HP"},
        {"J", kOther, kNotLooked, kNotLooked, "Unknown Engine"},
        {"L", "789", kNotLooked, kNotLooked, "440 4bbl, Magnum, V8, 375HP"},
        {"L", "0", kNotLooked, kNotLooked, "383 2bbl V8, 290HP"},
        {"L", "1", kNotLooked, kNotLooked, "383 2bbl V8, 275HP"},
        {"L", "23", kNotLooked, kNotLooked, "360 2bbl V8, 200HP"},
        {"L", "4", kNotLooked, kNotLooked, "360 4bbl V8, 245HP"},
        {"L", kOther, kNotLooked, kNotLooked, "Unknown Engine"},
        {"M", "7", kNotLooked, kNotLooked, "Special Order Engine"},
        {"M", "9", kNotLooked, "R", "440 3x2bbl, Six Barrel, 390HP"},
        {"M", "9", kNotLooked, "W", "440 3x2bbl, Six Pack, 390HP"},
        {"M", "2", kNotLooked, kNotLooked, "400 2bbl V8, 190HP"},
        {"M", "3", kNotLooked, kNotLooked, "400 2bbl V8, 175/185HP"},
        {"M", kOther, kNotLooked, kNotLooked, "Unknown Engine"},
        {"N", "0", Not("M"), kNotLooked, "383 4bbl V8, 330HP"},
        {"N", "0", "M", "R", "383 4bbl V8, RoadRunner, 335HP"},
        {"N", "0", "M", "W", "383 4bbl V8, Magnum, 335HP"},
        {"N", "1", kNotLooked, kNotLooked, "383 4bbl, 300HP"},
        {"N", "4", kNotLooked, kNotLooked, "400 4bbl, 205HP"},
        {"N", kOther, kNotLooked, kNotLooked, "Unknown Engine"},
        {"P", "89", kNotLooked, kNotLooked, "340 4bbl V8, 275HP"},
        {"P", "2", kNotLooked, kNotLooked, "400 4bbl V8, 255HP"},
        {"P", "3", kNotLooked, kNotLooked, "400 4bbl V8, 260HP"},
        {"P", "4", kNotLooked, kNotLooked, "400 4bbl V8, 250HP"},
        {"P", kOther, kNotLooked, kNotLooked, "Unknown Engine"},
        {"R", kAny, kNotLooked, kNotLooked, "426 2x4bbl Hemi"},
        {"T", "1", kNotLooked, kNotLooked, "440 4bbl, 325HP"},
        {"T", kOther, kNotLooked, kNotLooked, "440 4bbl, 350HP"},
        {"U", "0", kNotLooked, kNotLooked, "440 4bbl V8, 375HP"},
        {"U", "1", kNotLooked, kNotLooked, "440 4bbl V8, 370HP"},
        {"U", "23", kNotLooked, kNotLooked, "440 4bbl V8, 280HP"},
        {"U", kOther, kNotLooked, kNotLooked, "Unknown Engine"},
        {"V", "01", kNotLooked, kNotLooked, "440 3x2bbl V8, 390HP"},
        {"V", "2", kNotLooked, kNotLooked, "440 3x2bbl V8, 330HP"},
        {"V", kOther, kNotLooked, kNotLooked, "Unknown Engine"},
        {"Z", kAny, kNotLooked, kNotLooked, "Special order V8"},
    }),
    "Unknown Engine"};

}  // namespace

// The table has internal linkage, so other source files reach its rows through this view. It is a
// constant with static storage, which lets a caller keep the view for as long as the program runs.
RuleTableView EngineRuleRows() { return RuleTableView(kEngineRules); }

// Needs only the symbols of positions 1, 2, 5 and 6, all within EntrySymbols::kLastPosition. An
// entry of four characters has kNoCharacter at position 5, which equals no engine code, so it ends
// at "Unknown Engine" just as an unlisted code does. A lower-case "h" ends there too, since
// SymbolOf makes it kOtherByte and not the 17 of "H". The result is therefore not empty even for
// an empty entry, and it points at static text, so it may outlive `symbols`. DecodeVin does not
// pass through here: it takes its engine text from its own ClassTable.
FieldText DecodeEngine(const EntrySymbols& symbols) {
  // The table is a template argument, so it has to stay a constant expression: rows cannot be
  // loaded or altered at run time. Code J in year 0 shows a partial match: series H with car line
  // J gives "340 3x2bbl, 290HP", while series H with car line B fits neither year 0 row and comes
  // out as "Unknown Engine".
  return Lookup<kEngineRules>(symbols);
}

}  // namespace fendral
