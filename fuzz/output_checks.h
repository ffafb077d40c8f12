#pragma once

#include <string>
#include <vector>

namespace fendral::fuzz {

// Each aborts unless `out` is what vindecode's format should make of `entries`: JSON Lines that
// parse, one object per entry with the eight string members in order and the entry's bytes as
// the VIN; RFC 4180 CSV under a strict reader, a header and one row of eight fields per entry
// with the entry first; text with no raw control character and the right number of lines.
void CheckJson(const std::string& out, const std::vector<std::string>& entries);
void CheckCsv(const std::string& out, const std::vector<std::string>& entries);
void CheckText(const std::string& out, const std::vector<std::string>& entries);

}  // namespace fendral::fuzz
