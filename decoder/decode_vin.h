#pragma once

#include <cstddef>

#include "decoded_vehicle.h"
#include "vin_entry.h"

namespace fendral {

/// Decodes one entry into a fresh record. Never fails, allocates nothing and keeps no state:
/// every entry, whatever its length or bytes, yields a full record, its combinations set.
DecodedVehicle DecodeVin(const VinEntry& entry);

/// What a writer of output made ahead by combinations takes of a decode.
struct DecodedCombinations {
  DecodeCombinations combinations;
  SequenceText sequence;
};

/// DecodeVin(entry)'s combinations and sequence, and nothing of its texts: the same answer for
/// a writer that looks the texts up by their combinations, with less to make.
DecodedCombinations DecodeVinCombinations(const VinEntry& entry);

/// The kinds of combination DecodeVin numbers a record's rule texts by (DecodeCombinations):
/// each number stands for one set of texts of the fields it covers.
enum class Combined { kYearAndMake, kModel, kBodyStyle, kEngine, kAssemblyPlant };

/// How many combinations of `kind` there are: their numbers are 0 to one less.
std::size_t CombinationCount(Combined kind);

/// The texts of combination `combination` of `kind` in the fields it covers, the other fields
/// empty and no combination set.
DecodedVehicle CombinationTexts(Combined kind, std::size_t combination);

}  // namespace fendral
