#pragma once

#include <cstdint>
#include <string>

#include "record_writer.h"
#include "windows1252.h"

// What vindecode says about its input: on its standard error, and in the page's list view.
namespace fendral::lists {

/// The message for the entry of line (or, `rows`, CSV row) `number` in which a '?' stands for
/// `replaced`, which has something replaced: "line 9: byte \xFF is not UTF-8; read as ?".
std::string ReplacedMessage(const platform::core::DecodedByte& replaced, bool rows, std::uint64_t number);

/// The message for CSV row `row`, broken as `fault` says (not CsvFault::kNone), which is
/// read as CsvReader says and not decoded.
std::string CsvFaultMessage(CsvFault fault, std::uint64_t row);

}  // namespace fendral::lists
