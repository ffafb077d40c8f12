#pragma once

#include <array>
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

/// What a column holds: the entry's bytes, a rule text, or the sequence (bytes of the entry in
/// the decoder's padded storage).
enum class ColumnHolds { kEntry, kRuleText, kSequence };

/// One column of a record. A record is the VIN and the seven decoded fields in the window's
/// order; kRecordColumns is the one list of them, which every format, the web build's rows and
/// the JavaScript records (which read their names from the WebAssembly) follow.
struct RecordColumn {
  std::string_view label;  // before the value in text output
  std::string_view key;    // the CSV header's name, the JSON key and the JavaScript property
  ColumnHolds holds;
  std::string_view (*value)(std::string_view vin, const DecodedVehicle& vehicle);
};

namespace record_values {
inline std::string_view Vin(std::string_view vin, const DecodedVehicle&) { return vin; }
template <auto kField>
std::string_view Field(std::string_view, const DecodedVehicle& vehicle) {
  return (vehicle.*kField).view();
}
}  // namespace record_values

inline constexpr std::array<RecordColumn, 8> kRecordColumns{{
    {"VIN:", "vin", ColumnHolds::kEntry, record_values::Vin},
    {"Model year:", "modelYear", ColumnHolds::kRuleText,
     record_values::Field<&DecodedVehicle::modelYear>},
    {"Make:", "make", ColumnHolds::kRuleText, record_values::Field<&DecodedVehicle::make>},
    {"Model:", "model", ColumnHolds::kRuleText, record_values::Field<&DecodedVehicle::model>},
    {"Body style:", "bodyStyle", ColumnHolds::kRuleText,
     record_values::Field<&DecodedVehicle::bodyStyle>},
    {"Engine:", "engine", ColumnHolds::kRuleText,
     record_values::Field<&DecodedVehicle::engine>},
    {"Assembly plant:", "assemblyPlant", ColumnHolds::kRuleText,
     record_values::Field<&DecodedVehicle::assemblyPlant>},
    {"Sequence:", "sequence", ColumnHolds::kSequence,
     record_values::Field<&DecodedVehicle::sequence>},
}};

/// The format named `name` ("text", "json" or "csv"), or nothing.
std::optional<Format> ParseFormat(std::string_view name);

/// Writes decoded records in one format, their columns as kRecordColumns lists them.
class RecordWriter {
 public:
  /// CSV meant for a spreadsheet, as vindecode's and the page's are, asks for kGuarded; the
  /// bytes as they are otherwise.
  RecordWriter(Format format, OutputBuffer& out, CsvFormulas formulas = CsvFormulas::kAsIs)
      : format_(format), formulas_(formulas), out_(out) {}

  /// What comes before the first record: the CSV header row; nothing for the other formats.
  void Begin();
  /// One record (a VIN is cut to 49 bytes; entries are never longer than 24). Text output
  /// escapes every byte outside printable ASCII, JSON is valid UTF-8 whatever the bytes (0x80
  /// to 0xFF become U+0080 to U+00FF), CSV quotes per RFC 4180 and guards a formula as
  /// `formulas` says.
  void Write(std::string_view vin, const DecodedVehicle& vehicle);

 private:
  Format format_;
  CsvFormulas formulas_;
  OutputBuffer& out_;
  bool first_ = true;
};

}  // namespace fendral::cli
