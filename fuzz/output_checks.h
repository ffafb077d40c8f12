#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace fendral::fuzz {

/// The eight values of one record as a format shows them, in vindecode's column order: the
/// VIN, model year, make, model, body style, engine, assembly plant and sequence.
using RecordValues = std::array<std::string, 8>;

/// Each reads `out` back as its format's standard says and aborts, naming the value, unless it
/// holds exactly `records`, value by value: JSON Lines under a strict RFC 8259 reader, one
/// object per record with the eight string members in order; RFC 4180 CSV under a strict
/// reader, a header row and one row per record; text in labelled blocks with the escapes
/// undone.
void CheckJson(std::string_view out, const std::vector<RecordValues>& records);
void CheckCsv(std::string_view out, const std::vector<RecordValues>& records);
void CheckText(std::string_view out, const std::vector<RecordValues>& records);

}  // namespace fendral::fuzz
