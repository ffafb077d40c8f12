#include "decode_vin.h"

#include "rule_sets.h"

namespace fendral {

DecodedVehicle DecodeVin(const VinEntry& entry) {
  const EntrySymbols symbols(entry);
  // Built whole from the seven texts, in the record's order: a record that is filled in after
  // it is made costs a clearing of all of it first.
  return {DecodeMake(symbols),   DecodeModel(symbols), DecodeBodyStyle(symbols),
          DecodeEngine(symbols), DecodeYear(symbols),  DecodePlant(symbols),
          DecodeSequence(entry)};
}

}  // namespace fendral
