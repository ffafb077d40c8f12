// DecodeVin on arbitrary bytes: it never fails, fills every field that has a fallback, and
// reads nothing from position 14 on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "decode_vin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const fendral::DecodedVehicle vehicle = fendral::DecodeVin(fendral::VinEntry(text));
  if (vehicle.make.empty() || vehicle.bodyStyle.empty() || vehicle.engine.empty() ||
      vehicle.modelYear.empty() || vehicle.assemblyPlant.empty()) {
    std::abort();  // these always get a text, a fallback at least
  }
  if (vehicle.sequence.size() > fendral::SequenceText::kMaxLength) std::abort();
  const bool sequenceStarts = size >= 8 && text[7] >= '1' && text[7] <= '6';
  if (vehicle.sequence.empty() == sequenceStarts) std::abort();
  constexpr std::size_t kDecoded = fendral::VinEntry::kDecodedPositions;
  if (size > kDecoded &&
      !(fendral::DecodeVin(fendral::VinEntry(text.substr(0, kDecoded))) == vehicle)) {
    std::abort();
  }
  return 0;
}
