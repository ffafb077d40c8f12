// What the page, its list worker and the JavaScript module call in the decoder's WebAssembly:
// exchange areas in linear memory and a few plain C functions over them. The decoder, the way
// vindecode takes an entry from its text and the way it writes records are the same C++ code
// as in the native programs; this file only passes bytes across.
//
// A row, as it is handed to JavaScript, is the entry and the seven decoded texts in the order of
// vindecode's record columns (fendral::cli::kRecordColumns, whose names JavaScript reads from
// here too), each as one length byte and its text in UTF-8, read from Windows-1252 as the
// window shows it: an entry may hold any byte, NUL included. Text from JavaScript becomes Windows-1252 through the
// dialog manager's own conversion, as typed text does in the window.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "decode_vin.h"
#include "entry_reader.h"
#include "output_buffer.h"
#include "record_writer.h"
#include "windows1252.h"

namespace {

using fendral::DecodedVehicle;
using fendral::cli::EntryMode;

/// The file descriptor that a list's records are written to; the instantiating script takes
/// them from its fd_write import.
constexpr int kListOutput = 3;

/// How many bytes the caller may put in the input area before each call.
constexpr std::size_t kInputSize = 1 << 20;
alignas(16) char g_input[kInputSize];

using fendral::cli::kRecordColumns;
constexpr std::size_t kUtf8PerByte = 3;  // the most a Windows-1252 character takes in UTF-8
constexpr std::size_t kRowRoom =
    kRecordColumns.size() * (1 + kUtf8PerByte * fendral::FieldText::kMaxLength);
alignas(16) char g_row[kRowRoom];

// Appends one row to `out` (which has room for kRowRoom bytes); returns its end.
char* PutRow(char* out, std::string_view vin, const DecodedVehicle& v) {
  for (const fendral::cli::RecordColumn& column : kRecordColumns) {
    std::string_view value = column.value(vin, v);
    if (value.size() > fendral::FieldText::kMaxLength) value = value.substr(0, fendral::FieldText::kMaxLength);
    const std::string utf8 = platform::core::Windows1252ToUtf8(value);
    *out++ = static_cast<char>(utf8.size());
    out = std::copy(utf8.begin(), utf8.end(), out);
  }
  return out;
}

// One list being decoded: its reader, the writer of its records and the rows kept for the
// table, which shows the first few only however long the list is.
struct ListRun {
  ListRun(fendral::cli::Format format, EntryMode mode, std::uint32_t tableLimit)
      : reader(mode),
        out(kListOutput),
        // The saved CSV is vindecode's by default: guarded for the spreadsheet that opens it.
        writer(format, out, fendral::cli::CsvFormulas::kGuarded),
        tableLimit(tableLimit) {
    writer.Begin();
  }

  void Decode(std::string_view entry) {
    const DecodedVehicle vehicle = fendral::DecodeVin(fendral::VinEntry(entry));
    writer.Write(entry, vehicle);
    if (entries++ < tableLimit) {
      const std::size_t at = table.size();
      table.resize(at + kRowRoom);
      table.resize(static_cast<std::size_t>(PutRow(table.data() + at, entry, vehicle) - table.data()));
    }
  }

  fendral::cli::EntryReader reader;
  fendral::cli::OutputBuffer out;
  fendral::cli::RecordWriter writer;
  std::uint32_t tableLimit;
  double entries = 0;  // a JavaScript number: exact far beyond any file a page can read
  std::string table;
};

std::unique_ptr<ListRun> g_list;
std::uint32_t g_unmapped = 0;

std::uint32_t QuestionMarks(std::string_view text) {
  return static_cast<std::uint32_t>(std::count(text.begin(), text.end(), '?'));
}

}  // namespace

extern "C" {

/// How many texts a row has, and the name of the one at `column` (its JSON key in vindecode):
/// where it lies and how many bytes, ASCII.
EMSCRIPTEN_KEEPALIVE std::uint32_t fv_column_count() { return kRecordColumns.size(); }
EMSCRIPTEN_KEEPALIVE const char* fv_column_name(std::uint32_t column) {
  return column < kRecordColumns.size() ? kRecordColumns[column].key.data() : nullptr;
}
EMSCRIPTEN_KEEPALIVE std::uint32_t fv_column_name_size(std::uint32_t column) {
  return column < kRecordColumns.size() ? kRecordColumns[column].key.size() : 0;
}

/// The input area, kInputSize bytes.
EMSCRIPTEN_KEEPALIVE char* fv_input() { return g_input; }
EMSCRIPTEN_KEEPALIVE std::uint32_t fv_input_size() { return kInputSize; }

/// Turns the first `length` input bytes, UTF-8, into Windows-1252 in place, as the window takes
/// typed text: a character with no Windows-1252 form becomes '?'. Returns the new length, never
/// more than `length`; fv_take_unmapped tells how many characters became '?'.
EMSCRIPTEN_KEEPALIVE std::uint32_t fv_from_utf8(std::uint32_t length) {
  const std::string_view utf8(g_input, length < kInputSize ? length : kInputSize);
  const std::string bytes = platform::core::Utf8ToWindows1252(utf8);
  g_unmapped += QuestionMarks(bytes) - QuestionMarks(utf8);
  std::copy(bytes.begin(), bytes.end(), g_input);
  return static_cast<std::uint32_t>(bytes.size());
}

/// How many characters fv_from_utf8 made '?' since the last call.
EMSCRIPTEN_KEEPALIVE std::uint32_t fv_take_unmapped() {
  const std::uint32_t unmapped = g_unmapped;
  g_unmapped = 0;
  return unmapped;
}

/// The row area that fv_entry_decode fills.
EMSCRIPTEN_KEEPALIVE const char* fv_row() { return g_row; }

fendral::cli::EntryBuilder g_entry(EntryMode::kNormalised);

/// Starts an entry taken as vindecode takes a VIN given as an argument.
EMSCRIPTEN_KEEPALIVE void fv_entry_begin() { g_entry = fendral::cli::EntryBuilder(EntryMode::kNormalised); }

/// Adds the first `length` bytes of the input area to the entry.
EMSCRIPTEN_KEEPALIVE void fv_entry_add(std::uint32_t length) {
  g_entry.Add(std::string_view(g_input, length < kInputSize ? length : kInputSize));
}

/// Decodes the entry into the row area. Returns the row's size, or 0 where nothing is left of
/// the text to decode (vindecode writes no record for it).
EMSCRIPTEN_KEEPALIVE std::uint32_t fv_entry_decode() {
  const std::string_view entry = g_entry.Finish();
  if (entry.empty()) return 0;
  const char* end = PutRow(g_row, entry, fendral::DecodeVin(fendral::VinEntry(entry)));
  return static_cast<std::uint32_t>(end - g_row);
}

/// Starts a list: records in `format` (1 JSON Lines, 2 CSV, else text), lines taken as
/// vindecode takes them from standard input, the first `tableLimit` rows kept for the table.
/// CSV's header row is written at once.
EMSCRIPTEN_KEEPALIVE void fv_list_begin(int format, std::uint32_t tableLimit) {
  using fendral::cli::Format;
  const Format f = format == 1 ? Format::kJson : format == 2 ? Format::kCsv : Format::kText;
  g_list = std::make_unique<ListRun>(f, EntryMode::kNormalised, tableLimit);
}

/// Feeds the next `length` bytes of the list from the input area; a line may go on in the
/// next call.
EMSCRIPTEN_KEEPALIVE void fv_list_feed(std::uint32_t length) {
  if (!g_list) return;
  g_list->reader.Feed(std::string_view(g_input, length < kInputSize ? length : kInputSize),
                      [](std::string_view entry) { g_list->Decode(entry); });
}

/// Ends the list: decodes a last line without LF and writes out every record. Returns false
/// where writing failed.
EMSCRIPTEN_KEEPALIVE int fv_list_finish() {
  if (!g_list) return 0;
  g_list->reader.Finish([](std::string_view entry) { g_list->Decode(entry); });
  return g_list->out.Flush() ? 1 : 0;
}

/// Writes out the records decoded so far.
EMSCRIPTEN_KEEPALIVE int fv_list_flush() { return g_list && g_list->out.Flush() ? 1 : 0; }

/// The number of entries of the list decoded so far.
EMSCRIPTEN_KEEPALIVE double fv_list_entries() { return g_list ? g_list->entries : 0; }

/// The table rows kept since the last fv_list_take_table: where they are and how many bytes.
EMSCRIPTEN_KEEPALIVE const char* fv_list_table() { return g_list ? g_list->table.data() : nullptr; }
EMSCRIPTEN_KEEPALIVE std::uint32_t fv_list_table_size() {
  return g_list ? static_cast<std::uint32_t>(g_list->table.size()) : 0;
}
EMSCRIPTEN_KEEPALIVE void fv_list_take_table() {
  if (g_list) g_list->table.clear();
}

}  // extern "C"
