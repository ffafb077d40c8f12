#include "decode_vin.h"


#include "class_table.h"
#include "engine_rules.h"
#include "model_rules.h"
#include "rule_sets.h"
#include "vehicle_rules.h"

namespace fendral {
namespace {

// The year, the make and the model read positions 1, 2, 5 and 6 between them and stand side
// by side in every record, so one table gives all three.
using YearMakeModel = ClassTable<rules::kYearRules, rules::kMakeRules, rules::kModelRules>;
using BodyStyle = ClassTable<rules::kBodyStyleRules>;
using Engine = ClassTable<rules::kEngineRules>;
using AssemblyPlant = ClassTable<rules::kPlantRules>;

// The record of the entry whose bytes `indexOf` gives (see ClassTable::KeyOf). Made once for
// full entries and once for short ones, so that neither tests the length per position.
template <class IndexOf>
[[gnu::always_inline]] inline DecodedVehicle Decode(const VinEntry& entry, const IndexOf& indexOf) {
  const std::size_t yearMakeModel = YearMakeModel::KeyOf(indexOf);
  const std::size_t bodyStyle = BodyStyle::KeyOf(indexOf);
  const std::size_t engine = Engine::KeyOf(indexOf);
  const std::size_t plant = AssemblyPlant::KeyOf(indexOf);
  // Built whole, in the record's order: a record that is filled in after it is made costs a
  // clearing of all of it first.
  return {YearMakeModel::TextOfKey<1>(yearMakeModel),
          YearMakeModel::TextOfKey<2>(yearMakeModel),
          BodyStyle::TextOfKey<0>(bodyStyle),
          Engine::TextOfKey<0>(engine),
          YearMakeModel::TextOfKey<0>(yearMakeModel),
          AssemblyPlant::TextOfKey<0>(plant),
          DecodeSequence(entry),
          {static_cast<std::uint16_t>(YearMakeModel::CombinationOf(yearMakeModel)),
           static_cast<std::uint16_t>(BodyStyle::CombinationOf(bodyStyle)),
           static_cast<std::uint16_t>(Engine::CombinationOf(engine)),
           static_cast<std::uint16_t>(AssemblyPlant::CombinationOf(plant))}};
}

}  // namespace

DecodedVehicle DecodeVin(const VinEntry& entry) {
  // One branch on the length, the one the sequence takes too: a whole entry, by far the most
  // common, or one of any shorter length, none of which branches again.
  if (entry.Has(VinEntry::kDecodedPositions)) {
    return Decode(entry, [&](int position) -> std::size_t {
      return static_cast<unsigned char>(entry.At(position));
    });
  }
  return Decode(entry, [&](int position) -> std::size_t {
    return entry.ByteOrZero(position) | (class_table::kMissing & ~OpaqueMask(entry.Has(position)));
  });
}

std::size_t CombinationCount(Combined kind) {
  switch (kind) {
    case Combined::kYearMakeModel: return YearMakeModel::kCombinations;
    case Combined::kBodyStyle: return BodyStyle::kCombinations;
    case Combined::kEngine: return Engine::kCombinations;
    case Combined::kAssemblyPlant: return AssemblyPlant::kCombinations;
  }
  return 0;
}

DecodedVehicle CombinationTexts(Combined kind, std::size_t combination) {
  DecodedVehicle texts;
  switch (kind) {
    case Combined::kYearMakeModel:
      texts.modelYear = YearMakeModel::TextOf<0>(combination);
      texts.make = YearMakeModel::TextOf<1>(combination);
      texts.model = YearMakeModel::TextOf<2>(combination);
      break;
    case Combined::kBodyStyle: texts.bodyStyle = BodyStyle::TextOf<0>(combination); break;
    case Combined::kEngine: texts.engine = Engine::TextOf<0>(combination); break;
    case Combined::kAssemblyPlant:
      texts.assemblyPlant = AssemblyPlant::TextOf<0>(combination);
      break;
  }
  return texts;
}

}  // namespace fendral
