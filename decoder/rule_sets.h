#pragma once

#include "decoded_vehicle.h"
#include "vin_entry.h"

namespace fendral {

// The seven rule sets. Each reads fixed positions of the entry and sets its own field of
// `vehicle` (or leaves it empty where its rules give no text); none reads another field.

/// Sets `make` from position 1 (and position 6 for car lines R and W); "Unknown make" otherwise.
void DecodeMake(const VinEntry& entry, DecodedVehicle& vehicle);
/// Sets `model` from positions 1, 2, 6 and 5; leaves it empty where no row gives a text.
void DecodeModel(const VinEntry& entry, DecodedVehicle& vehicle);
/// Sets `bodyStyle` from positions 3 and 4; "Unknown body style" otherwise.
void DecodeBodyStyle(const VinEntry& entry, DecodedVehicle& vehicle);
/// Sets `engine` from position 5 with 6, 2 and 1; never leaves it empty.
void DecodeEngine(const VinEntry& entry, DecodedVehicle& vehicle);
/// Sets `modelYear` from position 6 (the letter O reads as 0); "Unknown Year" otherwise.
void DecodeYear(const VinEntry& entry, DecodedVehicle& vehicle);
/// Sets `assemblyPlant` from position 7; "Unknown assembly plant" otherwise.
void DecodePlant(const VinEntry& entry, DecodedVehicle& vehicle);
/// Sets `sequence` from positions 8 to 13; leaves it empty unless position 8 is 1 to 6.
void DecodeSequence(const VinEntry& entry, DecodedVehicle& vehicle);

}  // namespace fendral
