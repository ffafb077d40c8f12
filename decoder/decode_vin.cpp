#include "decode_vin.h"


#include "class_table.h"
#include "engine_rules.h"
#include "model_rules.h"
#include "rule_sets.h"
#include "vehicle_rules.h"

namespace fendral {
namespace {

// The year and the make read positions 1 and 6 between them and stand side by side in every
// record, so one table gives both. (With the model too, which reads positions 2 and 5 as
// well, the table would be six times the size of the two apart.)
using YearAndMake = ClassTable<rules::kYearRules, rules::kMakeRules>;
using Model = ClassTable<rules::kModelRules>;
using BodyStyle = ClassTable<rules::kBodyStyleRules>;
using Engine = ClassTable<rules::kEngineRules>;
using AssemblyPlant = ClassTable<rules::kPlantRules>;

// The record of the entry whose symbols `symbolAt` gives (see ClassTable::KeyOf). Made once for
// full entries and once for short ones, so that neither tests the length per position.
template <class SymbolAt>
[[gnu::always_inline]] inline DecodedVehicle Decode(const VinEntry& entry, const SymbolAt& symbolAt) {
  const std::size_t yearAndMake = YearAndMake::KeyOf(symbolAt);
  const std::size_t model = Model::KeyOf(symbolAt);
  const std::size_t bodyStyle = BodyStyle::KeyOf(symbolAt);
  const std::size_t engine = Engine::KeyOf(symbolAt);
  const std::size_t plant = AssemblyPlant::KeyOf(symbolAt);
  // Built whole, in the record's order: a record that is filled in after it is made costs a
  // clearing of all of it first.
  return {YearAndMake::TextOfKey<1>(yearAndMake),
          Model::TextOfKey<0>(model),
          BodyStyle::TextOfKey<0>(bodyStyle),
          Engine::TextOfKey<0>(engine),
          YearAndMake::TextOfKey<0>(yearAndMake),
          AssemblyPlant::TextOfKey<0>(plant),
          DecodeSequence(entry),
          {static_cast<std::uint16_t>(YearAndMake::CombinationOf(yearAndMake)),
           static_cast<std::uint16_t>(Model::CombinationOf(model)),
           static_cast<std::uint16_t>(BodyStyle::CombinationOf(bodyStyle)),
           static_cast<std::uint16_t>(Engine::CombinationOf(engine)),
           static_cast<std::uint16_t>(AssemblyPlant::CombinationOf(plant))}};
}

}  // namespace

DecodedVehicle DecodeVin(const VinEntry& entry) {
  // One branch on the length, the one the sequence takes too: a whole entry, by far the most
  // common, or one of any shorter length, none of which branches again.
  if (entry.Has(VinEntry::kDecodedPositions)) {
    return Decode(entry, [&](int position) { return SymbolOf(entry.At(position)); });
  }
  return Decode(entry, [&](int position) {
    // Past the end, the symbol of a byte of zero (kOtherByte) masked up to kNoCharacter.
    static_assert((kOtherByte | kNoCharacter) == kNoCharacter);
    return static_cast<Symbol>(SymbolOf(static_cast<char>(entry.ByteOrZero(position))) |
                               (kNoCharacter & ~OpaqueMask(entry.Has(position))));
  });
}

std::size_t CombinationCount(Combined kind) {
  switch (kind) {
    case Combined::kYearAndMake: return YearAndMake::kCombinations;
    case Combined::kModel: return Model::kCombinations;
    case Combined::kBodyStyle: return BodyStyle::kCombinations;
    case Combined::kEngine: return Engine::kCombinations;
    case Combined::kAssemblyPlant: return AssemblyPlant::kCombinations;
  }
  return 0;
}

DecodedVehicle CombinationTexts(Combined kind, std::size_t combination) {
  DecodedVehicle texts;
  switch (kind) {
    case Combined::kYearAndMake:
      texts.modelYear = YearAndMake::TextOf<0>(combination);
      texts.make = YearAndMake::TextOf<1>(combination);
      break;
    case Combined::kModel: texts.model = Model::TextOf<0>(combination); break;
    case Combined::kBodyStyle: texts.bodyStyle = BodyStyle::TextOf<0>(combination); break;
    case Combined::kEngine: texts.engine = Engine::TextOf<0>(combination); break;
    case Combined::kAssemblyPlant:
      texts.assemblyPlant = AssemblyPlant::TextOf<0>(combination);
      break;
  }
  return texts;
}

}  // namespace fendral
