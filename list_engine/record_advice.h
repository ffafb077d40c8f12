#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "decoded_vehicle.h"
#include "record_writer.h"

namespace fendral::lists {

/// The --explain columns of `entry`'s record: for each decoded line, "position N: " or
/// "positions ...: " where the line comes from positions of the VIN, then the rule's reading
/// or why the line is unknown.
decltype(RecordAdvice::explanation) ExplanationColumns(std::string_view entry);

/// --duplicates: the cars seen so far, each by its year, plant and sequence as read, with the
/// number of the first record of it. Every key is kept, so memory grows with the number of
/// different cars.
class CarsSeen {
 public:
  /// The number of the first record with the year, plant and sequence of `vehicle`, where all
  /// three are known and that is an earlier one; else 0, `vehicle` then kept as record `number`.
  /// `vehicle` is the decode of the VIN as read: the suggestion where one is given, so that
  /// "RM23-U0A-174597" is the car of "RM23U0A174597".
  std::uint64_t EarlierWithTheSameCar(const DecodedVehicle& vehicle, std::uint64_t number);

 private:
  std::unordered_map<std::string, std::uint64_t> first_;
};

}  // namespace fendral::lists
