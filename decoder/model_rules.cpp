// The model rules: a few series letters that name the model for every car line, then the
// rows keyed by car line and series letter. Position 6 is compared literally here: the letter O
// and the digit 5 equal no year, so they fall to a group's *any other* row, or to no text.
#include "rule_sets.h"
#include "rule_table.h"

namespace fendral {
namespace {

// One table: the series letters that name the model for every car line stand first, with
// *any* car line, so that one lookup decides (a second table tried first cost a branch that
// real VINs take at random). After them, rows with the same car line and series letter form a
// group, tried from the top.
constexpr RuleTable kModelRules{
    {1, 2, 6, 5},
    std::to_array<Row<4>>({
        // pos 1  pos 2  pos 6 (years)  pos 5 (engine)  model
        {kAny, "G", kNotLooked, kNotLooked, "Taxi"},
        {kAny, "K", kNotLooked, kNotLooked, "Police"},
        {kAny, "N", kNotLooked, kNotLooked, "Taxi"},
        {kAny, "O", kNotLooked, kNotLooked, "Super Stock"},
        {kAny, "T", kNotLooked, kNotLooked, "Taxi"},
        {"B", "H", kAny, kNotLooked, "Barracuda"},
        {"B", "P", kAny, kNotLooked, "Gran Coup"},
        {"B", "S", kAny, "J", "AAR"},
        {"B", "S", kAnyOther, kNotLooked, "'Cuda"},
        {"C", "L", "6", kNotLooked, "Newport"},
        {"C", "L", "78901", kNotLooked, "Newport Custom"},
        {"C", "L", kAnyOther, kNotLooked, kNoText},
        {"C", "M", kAny, kNotLooked, "300"},
        {"C", "H", kAny, kNotLooked, "New Yorker"},
        {"C", "P", kAny, kNotLooked, "Town&Country"},
        {"C", "S", kAny, kNotLooked, "300"},
        {"D", "L", "67890", kNotLooked, "Polara"},
        {"D", "L", "1", kNotLooked, "Polara Custom"},
        {"D", "L", kAnyOther, kNotLooked, kNoText},
        {"D", "M", "789", kNotLooked, "Polara 500"},
        {"D", "M", "0", kNotLooked, "Polara Custom"},
        {"D", "M", "1", kNotLooked, "Polara Brougham"},
        {"D", "M", kAnyOther, kNotLooked, kNoText},
        {"D", "H", kAny, kNotLooked, "Monaco"},
        {"D", "P", kAny, kNotLooked, "Monaco 500"},
        {"J", "H", "0", "J", "T/A"},
        {"J", "H", kAnyOther, kNotLooked, "Challenger"},
        {"J", "S", "01", kNotLooked, "R/T"},
        {"J", "S", kAnyOther, kNotLooked, "Rallye"},
        {"L", "L", "678", kNotLooked, "170"},
        {"L", "L", "90", kNotLooked, "170 / Swinger"},
        {"L", "L", "1", kNotLooked, "170 / Demon"},
        {"L", "L", "234", kNotLooked, "Swinger Special / Demon / Sport"},
        {"L", "L", kAnyOther, kNotLooked, kNoText},
        {"L", "M", "90", kNotLooked, "Swinger 340"},
        {"L", "M", "12", kNotLooked, "Demon 340"},
        {"L", "M", "3", kNotLooked, "Sport 340"},
        {"L", "M", "4", kNotLooked, "Sport 360"},
        {"L", "M", kAnyOther, kNotLooked, kNoText},
        {"L", "H", "678", kNotLooked, "270"},
        {"L", "H", "90", kNotLooked, "Custom"},
        {"L", "H", "1234", kNotLooked, "Custom / Swinger"},
        {"L", "H", kAnyOther, kNotLooked, kNoText},
        {"L", "P", "6789", kNotLooked, "GT"},
        {"L", "P", "4", kNotLooked, "SE"},
        {"L", "P", kAnyOther, kNotLooked, kNoText},
        {"L", "S", "89", kNotLooked, "GTS"},
        {"L", "S", kAnyOther, kNotLooked, kNoText},
        {"P", "L", "6", kNotLooked, "Fury I"},
        {"P", "L", "78901", kNotLooked, "Fury II"},
        {"P", "L", kAnyOther, kNotLooked, kNoText},
        {"P", "M", "6", kNotLooked, "Fury II"},
        {"P", "M", kAnyOther, kNotLooked, "Fury III"},
        {"P", "H", "6", kNotLooked, "Fury III"},
        {"P", "H", kAnyOther, kNotLooked, "Sport Fury"},
        {"P", "P", "6", kNotLooked, "Sport Fury"},
        {"P", "P", "789", kNotLooked, "VIP"},
        {"P", "P", kAnyOther, kNotLooked, "Sport Fury GT"},
        {"P", "S", kAny, kNotLooked, "Sport Fury"},
        {"R", "L", "67890", kNotLooked, "Belvedere I"},
        {"R", "L", "1234", kNotLooked, "Satellite"},
        {"R", "L", kAnyOther, kNotLooked, kNoText},
        {"R", "M", "801234", kNotLooked, "RoadRunner"},
        {"R", "M", "9", kNotLooked, "RoadRunner / SuperBird"},
        {"R", "M", kAnyOther, kNotLooked, kNoText},
        {"R", "H", "67", kNotLooked, "Belvedere II"},
        {"R", "H", "890", kNotLooked, "Satellite"},
        {"R", "H", "1234", kNotLooked, "Sebring"},
        {"R", "H", kAnyOther, kNotLooked, kNoText},
        {"R", "P", "67", kNotLooked, "Satellite"},
        {"R", "P", "890", kNotLooked, "Sport Satellite"},
        {"R", "P", "1234", kNotLooked, "Sebring Plus"},
        {"R", "P", kAnyOther, kNotLooked, kNoText},
        {"R", "S", kAny, kNotLooked, "GTX"},
        {"V", "L", "6789", kNotLooked, "100 / 200"},
        {"V", "L", "01", kNotLooked, "100 / Duster"},
        {"V", "L", kAnyOther, kNotLooked, kNoText},
        {"V", "H", "6", kNotLooked, "Signet / 200"},
        {"V", "H", "789", kNotLooked, "Signet"},
        {"V", "H", "1234", kNotLooked, "Scamp"},
        {"V", "H", kAnyOther, kNotLooked, kNoText},
        {"V", "P", "6", kNotLooked, "Barracuda"},
        {"V", "P", "4", kNotLooked, "Brougham"},
        {"V", "P", kAnyOther, kNotLooked, kNoText},
        {"V", "S", "0123", kNotLooked, "Duster 340"},
        {"V", "S", kAnyOther, kNotLooked, "Duster 360"},
        {"W", "L", "67890", kNotLooked, "Deluxe"},
        {"W", "L", "1", kNotLooked, "Coupe"},
        {"W", "L", kAnyOther, kNotLooked, kNoText},
        {"W", "M", kAny, kNotLooked, "SuperBee"},
        {"W", "H", "1", kNotLooked, "Charger"},
        {"W", "H", kAnyOther, kNotLooked, "440"},
        {"W", "P", kAny, kNotLooked, "500"},
        {"W", "S", kAny, kNotLooked, "R/T"},
        {"X", "H", kAny, kNotLooked, "Charger"},
        {"X", "P", "0", kNotLooked, "500"},
        {"X", "P", kAnyOther, kNotLooked, "Charger"},
        {"X", "S", kAny, kNotLooked, "R/T"},
        {"X", "X", kAny, kNotLooked, "500 / Daytona"},
        {"Y", "L", "90", kNotLooked, "Crown"},
        {"Y", "L", kAnyOther, kNotLooked, kNoText},
        {"Y", "M", "6789", kNotLooked, "Crown"},
        {"Y", "M", kAnyOther, kNotLooked, "LeBaron"},
        {"Y", "H", kAny, kNotLooked, "LeBaron"},
    })};

}  // namespace

RuleTableView ModelRuleRows() { return RuleTableView(kModelRules); }

FieldText DecodeModel(const EntrySymbols& symbols) {
  return Lookup<kModelRules>(symbols);
}

}  // namespace fendral
