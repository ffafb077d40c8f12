#include "decode_vin.h"

#include "rule_sets.h"

namespace fendral {

DecodedVehicle DecodeVin(const VinEntry& entry) {
  DecodedVehicle vehicle;
  DecodeMake(entry, vehicle);
  DecodeModel(entry, vehicle);
  DecodeBodyStyle(entry, vehicle);
  DecodeEngine(entry, vehicle);
  DecodeYear(entry, vehicle);
  DecodePlant(entry, vehicle);
  DecodeSequence(entry, vehicle);
  return vehicle;
}

}  // namespace fendral
