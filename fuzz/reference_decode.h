#pragma once

#include <string>
#include <string_view>

namespace fendral::fuzz {

/// A decode done the plain way, for checking DecodeVin against: its texts, and the sequence.
struct ReferenceRecord {
  std::string_view make, model, bodyStyle, engine, modelYear, assemblyPlant;
  std::string sequence;
};

/// What the rules give for `entry` (any bytes, any length), each table's rows tried one by one
/// in their order until one holds. Shares the rows with DecodeVin but nothing of how it finds
/// the deciding row or reads the entry; slow, and meant to stay so.
ReferenceRecord ReferenceDecode(std::string_view entry);

}  // namespace fendral::fuzz
