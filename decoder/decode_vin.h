#pragma once

#include "decoded_vehicle.h"
#include "vin_entry.h"

namespace fendral {

/// Decodes one entry into a fresh record. Never fails, allocates nothing and keeps no state:
/// every entry, whatever its length or bytes, yields a full record.
DecodedVehicle DecodeVin(const VinEntry& entry);

}  // namespace fendral
