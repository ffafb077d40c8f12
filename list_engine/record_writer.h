#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decode_vin.h"
#include "decoded_vehicle.h"
#include "output_buffer.h"

namespace fendral::lists {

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

/// The columns a record carries after the decode, as the options ask for them, in this order.
struct AdviceColumns {
  bool suggestion = false;   ///< --suggest: the suggestion and what it changed
  bool check = false;        ///< --check
  /// Where the VIN decoded may be a suggestion in place of the one read (the page's "Decode the
  /// suggestions"): the VIN as read, and with `check` its check too.
  bool asRead = false;
  bool duplicateOf = false;  ///< --duplicates
  bool explanation = false;  ///< --explain
};

/// What one record carries after the decode: the values of the AdviceColumns asked for.
struct RecordAdvice {
  std::optional<std::string> suggestion;
  std::string suggestionChanges;      ///< what the suggestion changed, in words
  std::vector<std::string> problems;  ///< the check's findings; none means "ok"
  std::string vinAsRead;              ///< the entry as read, for `asRead`
  std::vector<std::string> problemsAsRead;  ///< the check's findings of vinAsRead
  std::uint64_t duplicateOf = 0;      ///< the number of the earlier line, or 0
  std::array<std::string, kRecordColumns.size() - 1> explanation;  ///< one per decoded line
};

/// How a row of CSV input breaks RFC 4180's quoting (CsvReader says how such a row is read).
enum class CsvFault {
  kNone,
  kQuoteInUnquotedCell,    ///< a quote inside a cell that does not begin with one
  kTextAfterClosingQuote,  ///< a quoted cell's closing quote followed by more than , or a line end
  kUnclosedQuote,          ///< a quoted cell still open at the end of the input
};

/// A row of CSV input, for --column: its bytes as they came, without the line ending, its
/// cells with their quotes taken away, where each cell begins in `bytes`, and what breaks it.
struct InputRow {
  std::string_view bytes;
  std::span<const std::string> cells;
  std::span<const std::size_t> cellStarts;
  CsvFault fault = CsvFault::kNone;
};

/// The format named `name` ("text", "json" or "csv"), or nothing.
std::optional<Format> ParseFormat(std::string_view name);

/// Writes decoded records in one format, their columns as kRecordColumns lists them.
class RecordWriter {
 public:
  /// CSV meant for a spreadsheet, as vindecode's and the page's are, asks for kGuarded; the
  /// bytes as they are otherwise.
  RecordWriter(Format format, OutputBuffer& out, CsvFormulas formulas = CsvFormulas::kAsIs,
               AdviceColumns advice = {})
      : format_(format), formulas_(formulas), advice_(advice), out_(out) {}

  /// What comes before the first record: the CSV header row; nothing for the other formats.
  void Begin();
  /// The same where each record comes after a row of input: `header` is the input's header
  /// row, whose cells name the input's columns (CSV writes its bytes before the header row's
  /// own names; text labels and JSON keys are made from its cells).
  void Begin(const InputRow& header);
  /// One record (a VIN is cut to 49 bytes; entries are never longer than 24). The VIN's bytes
  /// (and every other text from the entry) are Windows-1252, and every format writes them as
  /// the characters they stand for, in UTF-8; the five bytes that name no character stand for
  /// the C1 controls of their numbers (CharOfWindows1252). Text output escapes each control
  /// character as \xHH of its byte and a backslash as \\, JSON escapes controls as \u00HH, CSV
  /// quotes per RFC 4180 and guards a formula as `formulas` says.
  void Write(std::string_view vin, const DecodedVehicle& vehicle);
  /// The same record from `decoded` = DecodeVinCombinations(VinEntry(vin)), as fast as a record
  /// can be written: what a plain run of vindecode writes.
  void Write(std::string_view vin, const DecodedCombinations& decoded);
  /// The same with what the record carries beside the decode: `advice` for the AdviceColumns
  /// asked for, and `input`, where not null, the row of input it was decoded from, written
  /// before it (text: a labelled line for each cell; JSON: an object "input" keyed by the
  /// header's names; CSV: the row's bytes, with empty cells added up to the header's number).
  /// Input cells are UTF-8 text: text and JSON show them so, CSV as they came but for a cell
  /// that begins a formula, which is guarded as `formulas` says, and a broken row, whose cells
  /// are quoted anew so that none runs on into the decoded columns.
  void Write(std::string_view vin, const DecodedVehicle& vehicle, const RecordAdvice& advice,
             const InputRow* input);
  /// A row of input with no VIN to decode, or a broken one (InputRow::fault), which is not
  /// decoded: its cells, and in CSV the decoded columns empty.
  void WriteUndecoded(const InputRow& input);
  /// Records written by another writer to the same output come before this one's: text output
  /// separates the next record from them. Whether any did, or any record was written here, is
  /// WroteRecords.
  void FollowOtherRecords() { first_ = false; }
  bool WroteRecords() const { return !first_; }

 private:
  void PutRecord(std::string_view vin, const DecodedVehicle& vehicle, const RecordAdvice* advice);
  // A record with no advice from the output made ahead for its combinations.
  void PutReadyRecord(std::string_view vin, const DecodeCombinations& combinations,
                      const SequenceText& sequence);
  void PutInput(const InputRow& input);
  void PutCsvCells(const InputRow& input);
  void PutAdvice(const RecordAdvice& advice);
  void PutEmptyColumns();
  void Put(std::string_view bytes);
  void PutEscaped(std::string_view value, bool utf8);
  void PutCsvField(std::string_view value);
  void PutTextLine(std::string_view label, std::string_view value, bool utf8);
  void PutTextCheck(std::string_view label, const std::vector<std::string>& problems);
  void PutJsonKey(std::string_view key, bool first = false);
  void PutJsonString(std::string_view key, std::string_view value);

  Format format_;
  CsvFormulas formulas_;
  AdviceColumns advice_;
  OutputBuffer& out_;
  bool first_ = true;
  // For input rows: the header's cell count, and the text labels and JSON keys (escaped) of
  // its cells.
  std::size_t inputColumns_ = 0;
  std::vector<std::string> inputLabels_;
  std::vector<std::string> inputKeys_;
};

}  // namespace fendral::lists
