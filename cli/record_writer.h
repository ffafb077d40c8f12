#pragma once

#include <optional>
#include <string_view>

#include "decoded_vehicle.h"
#include "output_buffer.h"

namespace fendral::cli {

enum class Format { kText, kJson, kCsv };

/// How CSV writes a field of the input's bytes that begins with = + - @, a tab or a CR, which
/// a spreadsheet would take for a formula.
enum class CsvFormulas {
  /// With an apostrophe before it (the common safe form for CSV that a spreadsheet opens):
  /// the spreadsheet shows the text. A real VIN never begins so.
  kGuarded,
  /// As it is.
  kAsIs,
};

/// The format named `name` ("text", "json" or "csv"), or nothing.
std::optional<Format> ParseFormat(std::string_view name);

/// Writes decoded records in one format: the VIN and the seven fields, in the window's order.
class RecordWriter {
 public:
  RecordWriter(Format format, OutputBuffer& out, CsvFormulas formulas = CsvFormulas::kGuarded)
      : format_(format), formulas_(formulas), out_(out) {}

  /// What comes before the first record: the CSV header row; nothing for the other formats.
  void Begin();
  /// One record (a VIN is cut to 49 bytes; entries are never longer than 24). Text output escapes every byte outside printable ASCII, JSON is valid UTF-8
  /// whatever the bytes (0x80 to 0xFF become U+0080 to U+00FF), CSV quotes per RFC 4180 and
  /// guards a formula as `formulas` says.
  void Write(std::string_view vin, const DecodedVehicle& vehicle);

 private:
  Format format_;
  CsvFormulas formulas_;
  OutputBuffer& out_;
  bool first_ = true;
};

}  // namespace fendral::cli
