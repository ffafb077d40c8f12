#include "decode_vin.h"

#include <type_traits>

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

// Every table indexes the positions' bytes alike.
using Indexes = YearMakeModel::Indexes;
static_assert(std::is_same_v<Indexes, Engine::Indexes>);

Indexes IndexesOf(const VinEntry& entry) {
  Indexes indexes;
  // A full entry, by far the most common, takes no test per position.
  const bool full = entry.Has(EntrySymbols::kLastPosition);
  for (int position = 1; position <= EntrySymbols::kLastPosition; ++position) {
    indexes[static_cast<std::size_t>(position - 1)] =
        full || entry.Has(position) ? static_cast<unsigned char>(entry.At(position))
                                    : class_table::kMissing;
  }
  return indexes;
}

}  // namespace

DecodedVehicle DecodeVin(const VinEntry& entry) {
  const Indexes indexes = IndexesOf(entry);
  const std::size_t yearMakeModel = YearMakeModel::CombinationOf(indexes);
  const std::size_t bodyStyle = BodyStyle::CombinationOf(indexes);
  const std::size_t engine = Engine::CombinationOf(indexes);
  const std::size_t plant = AssemblyPlant::CombinationOf(indexes);
  // Built whole, in the record's order: a record that is filled in after it is made costs a
  // clearing of all of it first.
  return {YearMakeModel::TextOf<1>(yearMakeModel),
          YearMakeModel::TextOf<2>(yearMakeModel),
          BodyStyle::TextOf<0>(bodyStyle),
          Engine::TextOf<0>(engine),
          YearMakeModel::TextOf<0>(yearMakeModel),
          AssemblyPlant::TextOf<0>(plant),
          DecodeSequence(entry),
          {static_cast<std::uint16_t>(yearMakeModel), static_cast<std::uint16_t>(bodyStyle),
           static_cast<std::uint16_t>(engine), static_cast<std::uint16_t>(plant)}};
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
