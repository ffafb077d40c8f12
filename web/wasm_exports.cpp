// What the page, its list worker and the JavaScript module call in the decoder's WebAssembly:
// exchange areas in linear memory and a few plain C functions over them. The decoder, its
// suggestion, check and explanation, the way vindecode takes an entry from its text and the
// way it writes records are the same C++ code as in the native programs; this file only passes
// bytes across.
//
// An answer, as it is handed to JavaScript, is a run of 16-bit units (UTF-16, as JavaScript
// strings are, so that one TextDecoder call reads a whole batch): each text is one unit giving
// its length and then its characters, read from Windows-1252 as the window shows it (every
// Windows-1252 character is one unit), and a rule text is sent once and then named by its
// number (PutRuleText). A row is the entry and the seven decoded texts in the
// order of vindecode's record columns (fendral::cli::kRecordColumns, whose names JavaScript
// reads from here too); what else follows it is asked for by the bits of `AnswerParts`. An
// entry may hold any byte, NUL included. Text from JavaScript becomes Windows-1252 through the
// dialog manager's own conversion, as typed text does in the window.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "decode_vin.h"
#include "entry_reader.h"
#include "output_buffer.h"
#include "record_writer.h"
#include "vin_advice.h"
#include "windows1252.h"

namespace {

using fendral::DecodedVehicle;
using fendral::cli::EntryMode;
using fendral::cli::kRecordColumns;

/// The file descriptor that a list's records are written to; the instantiating script takes
/// them from its fd_write import.
constexpr int kListOutput = 3;

/// How many bytes the caller may put in the input area before each call.
constexpr std::size_t kInputSize = 1 << 20;
alignas(16) char g_input[kInputSize];

/// What an answer holds besides (or instead of) the row; JavaScript names the same bits.
enum AnswerParts : std::uint32_t {
  kRow = 1,          // the entry and its seven decoded texts
  kSuggestion = 2,   // one text: SuggestVin's, empty where there is none
  kCheck = 4,        // a count, then for each problem: its kind, position, line + 1 (0 for
                     // none) and its text
  kExplanation = 8,  // for each of the seven lines: its positions and its reading
  kNumber = 16,      // the entry's number in its list, from 1, as two units of 15 bits (low
                     // first), so that none is taken for half of a surrogate pair
  // With kRow: where the entry has a suggestion, the row is the suggestion's decode, and one
  // text follows with the entry as given (empty where it was decoded as given).
  kDecodeSuggestion = 32,
};
/// The unit a batch gives in place of an answer for an entry of which nothing is left.
constexpr char16_t kNoEntry = 0xFFFF;

void PutText(std::u16string& out, std::string_view text) {
  out.push_back(static_cast<char16_t>(text.size()));
  for (const char c : text) {
    out.push_back(static_cast<char16_t>(platform::core::CharOfWindows1252(static_cast<unsigned char>(c))));
  }
}

// A rule text goes across once: after that its number stands for it (kKnownText | number),
// the first time the number says it is new (kNewText | number) and the text follows. The rule
// texts lie in the decoder's static storage, so a text's address names it; JavaScript keeps
// the texts by number for as long as this instance lives, and reads every answer made.
constexpr char16_t kKnownText = 0x2000;
constexpr char16_t kNewText = 0x4000;
constexpr std::size_t kMostRuleTexts = kKnownText;  // far more than the rule tables hold
std::unordered_map<const char*, char16_t> g_ruleTexts;

void PutRuleText(std::u16string& out, std::string_view text) {
  const auto [known, isNew] = g_ruleTexts.try_emplace(text.data(), static_cast<char16_t>(g_ruleTexts.size()));
  if (!isNew) {
    out.push_back(kKnownText | known->second);
    return;
  }
  if (g_ruleTexts.size() > kMostRuleTexts) {
    g_ruleTexts.erase(known);
    PutText(out, text);
    return;
  }
  out.push_back(kNewText | known->second);
  PutText(out, text);
}

void PutRow(std::u16string& out, std::string_view vin, const DecodedVehicle& v) {
  for (const fendral::cli::RecordColumn& column : kRecordColumns) {
    const std::string_view text = column.value(vin, v).substr(0, fendral::FieldText::kMaxLength);
    if (column.holds == fendral::cli::ColumnHolds::kRuleText) {
      PutRuleText(out, text);
    } else {
      PutText(out, text);
    }
  }
}

void PutCheck(std::u16string& out, const fendral::VinCheck& check) {
  out.push_back(static_cast<char16_t>(check.problems.size()));
  for (const fendral::VinProblem& problem : check.problems) {
    out.push_back(static_cast<char16_t>(problem.kind));
    out.push_back(static_cast<char16_t>(problem.position));
    out.push_back(problem.line ? static_cast<char16_t>(static_cast<int>(*problem.line) + 1) : 0);
    PutText(out, problem.text);
  }
}

// An entry and what is asked of it: the suggestion, the text decoded (the suggestion in
// place of the entry, where one is made and that is asked for) and its check.
struct EntryAnswer {
  EntryAnswer(std::string_view entry, std::uint32_t parts) : given(entry), decoded(entry) {
    if (parts & (kSuggestion | kDecodeSuggestion)) suggestion = fendral::SuggestVin(entry);
    if ((parts & kDecodeSuggestion) && suggestion) decoded = *suggestion;
    if (parts & kCheck) check = fendral::CheckVin(decoded);
  }

  bool ok() const { return !check || check->ok(); }

  /// Appends the parts of the answer that `parts` asks for (those that the constructor was
  /// asked for among them).
  void Put(std::u16string& out, std::uint32_t parts, double number = 0) const {
    if (parts & kNumber) {
      const auto n = static_cast<std::uint32_t>(number);
      out.push_back(static_cast<char16_t>(n & 0x7FFF));
      out.push_back(static_cast<char16_t>((n >> 15) & 0x7FFF));
    }
    if (parts & kRow) PutRow(out, decoded, fendral::DecodeVin(fendral::VinEntry(decoded)));
    if (parts & kDecodeSuggestion) PutText(out, decoded == given ? std::string_view() : given);
    if (parts & kSuggestion) PutText(out, suggestion ? std::string_view(*suggestion) : std::string_view());
    if (check) PutCheck(out, *check);
    if (parts & kExplanation) {
      for (const fendral::LineExplanation& line : fendral::ExplainVin(decoded)) {
        PutText(out, line.positions);
        PutText(out, line.reading);
      }
    }
  }

  std::string_view given;
  std::optional<std::string> suggestion;
  std::string_view decoded;
  std::optional<fendral::VinCheck> check;
};

std::u16string g_answer;

// One list being decoded: its reader, the writer of its records (none where JavaScript takes
// the rows alone) and the rows kept for the table, which shows the first few only however long
// the list is, or only those whose check is not ok.
struct ListRun {
  ListRun(std::optional<fendral::cli::Format> format, std::uint32_t parts, std::uint32_t tableLimit,
          bool onlyNeedingALook)
      : reader(EntryMode::kNormalised),
        out(kListOutput),
        parts(parts),
        tableLimit(tableLimit),
        onlyNeedingALook(onlyNeedingALook) {
    // The saved CSV is vindecode's by default: guarded for the spreadsheet that opens it.
    if (format) writer.emplace(*format, out, fendral::cli::CsvFormulas::kGuarded);
    if (writer) writer->Begin();
  }

  void Decode(std::string_view entry) {
    ++entries;
    const bool shown = kept < tableLimit;
    // Past the table's rows only what the saved records and the count of rows needing a look
    // take is worked out.
    const EntryAnswer answer(entry, shown ? parts : parts & (kCheck | kDecodeSuggestion));
    if (writer) writer->Write(answer.decoded, fendral::DecodeVin(fendral::VinEntry(answer.decoded)));
    if (!answer.ok()) ++needingALook;
    if (shown && !(onlyNeedingALook && answer.ok())) {
      answer.Put(table, parts, entries);
      ++kept;
    }
  }

  fendral::cli::EntryReader reader;
  fendral::cli::OutputBuffer out;
  std::optional<fendral::cli::RecordWriter> writer;
  std::uint32_t parts;
  std::uint32_t tableLimit;
  bool onlyNeedingALook;
  std::uint32_t kept = 0;
  // JavaScript numbers: exact far beyond any file a page can read.
  double entries = 0;
  double needingALook = 0;
  std::u16string table;
};

std::unique_ptr<ListRun> g_list;
std::uint32_t g_unmapped = 0;

std::uint32_t QuestionMarks(std::string_view text) {
  return static_cast<std::uint32_t>(std::count(text.begin(), text.end(), '?'));
}

std::string FromUtf8(std::string_view utf8) {
  std::string bytes = platform::core::Utf8ToWindows1252(utf8);
  g_unmapped += QuestionMarks(bytes) - QuestionMarks(utf8);
  return bytes;
}

fendral::cli::EntryBuilder g_entry(EntryMode::kNormalised);
std::string g_taken;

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
  const std::string bytes = FromUtf8(std::string_view(g_input, std::min<std::size_t>(length, kInputSize)));
  std::copy(bytes.begin(), bytes.end(), g_input);
  return static_cast<std::uint32_t>(bytes.size());
}

/// How many characters fv_from_utf8 and fv_batch made '?' since the last call.
EMSCRIPTEN_KEEPALIVE std::uint32_t fv_take_unmapped() {
  const std::uint32_t unmapped = g_unmapped;
  g_unmapped = 0;
  return unmapped;
}

/// The answer that the last fv_entry_answer or fv_batch made: where it lies and how many
/// 16-bit units.
EMSCRIPTEN_KEEPALIVE const char16_t* fv_answer() { return g_answer.data(); }
EMSCRIPTEN_KEEPALIVE std::uint32_t fv_answer_size() { return static_cast<std::uint32_t>(g_answer.size()); }

/// Starts an entry taken as vindecode takes a VIN given as an argument.
EMSCRIPTEN_KEEPALIVE void fv_entry_begin() { g_entry = fendral::cli::EntryBuilder(EntryMode::kNormalised); }

/// Adds the first `length` bytes of the input area to the entry.
EMSCRIPTEN_KEEPALIVE void fv_entry_add(std::uint32_t length) {
  g_entry.Add(std::string_view(g_input, std::min<std::size_t>(length, kInputSize)));
}

/// Ends the entry and makes the answer for it of `parts` (AnswerParts). Returns false where
/// nothing is left of the text (vindecode writes no record for it), with no answer made.
EMSCRIPTEN_KEEPALIVE int fv_entry_answer(std::uint32_t parts) {
  g_taken = g_entry.Finish();
  g_answer.clear();
  if (g_taken.empty()) return 0;
  EntryAnswer(g_taken, parts).Put(g_answer, parts);
  return 1;
}

/// Answers `count` entries at once, each as fv_entry_answer would: the input area holds, for
/// each, its size in bytes (four, little-endian), 0 where it is UTF-8 text to take as the window
/// takes typed text or 1 where it is bytes as they are, and then those bytes. An entry of which
/// nothing is left gives kNoEntry in place of its answer.
EMSCRIPTEN_KEEPALIVE void fv_batch(std::uint32_t count, std::uint32_t parts) {
  g_answer.clear();
  const char* at = g_input;
  const char* const end = g_input + kInputSize;
  fendral::cli::EntryBuilder builder(EntryMode::kNormalised);
  for (std::uint32_t i = 0; i < count && end - at >= 5; ++i) {
    std::uint32_t size;
    std::memcpy(&size, at, sizeof size);
    const bool isText = at[4] == 0;
    at += 5;
    const std::string_view bytes(at, std::min<std::size_t>(size, static_cast<std::size_t>(end - at)));
    at += bytes.size();
    builder.AddWholeLine(isText ? std::string_view(FromUtf8(bytes)) : bytes);
    const std::string_view entry = builder.Finish();
    if (entry.empty()) {
      g_answer.push_back(kNoEntry);
    } else {
      EntryAnswer(entry, parts).Put(g_answer, parts);
    }
  }
}

/// Starts a list: records in `format` (1 JSON Lines, 2 CSV, 3 text, else none written), lines
/// taken as vindecode takes them from standard input. Table rows are answers of `parts` (and
/// the row): the first `tableLimit`, or, where `onlyNeedingALook`, the first `tableLimit` whose
/// check (asked for in `parts`) is not ok. CSV's header row is written at once.
EMSCRIPTEN_KEEPALIVE void fv_list_begin(int format, std::uint32_t parts, std::uint32_t tableLimit,
                                        int onlyNeedingALook) {
  using fendral::cli::Format;
  std::optional<Format> f;
  if (format == 1) f = Format::kJson;
  if (format == 2) f = Format::kCsv;
  if (format == 3) f = Format::kText;
  g_list = std::make_unique<ListRun>(f, parts | kRow, tableLimit, onlyNeedingALook != 0);
}

/// Feeds the next `length` bytes of the list from the input area; a line may go on in the
/// next call.
EMSCRIPTEN_KEEPALIVE void fv_list_feed(std::uint32_t length) {
  if (!g_list) return;
  g_list->reader.Feed(std::string_view(g_input, std::min<std::size_t>(length, kInputSize)),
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

/// The number of entries of the list decoded so far, and of those whose check is not ok
/// (where the check is asked for).
EMSCRIPTEN_KEEPALIVE double fv_list_entries() { return g_list ? g_list->entries : 0; }
EMSCRIPTEN_KEEPALIVE double fv_list_needing_a_look() { return g_list ? g_list->needingALook : 0; }

/// The table rows kept since the last fv_list_take_table: where they are and how many units.
EMSCRIPTEN_KEEPALIVE const char16_t* fv_list_table() { return g_list ? g_list->table.data() : nullptr; }
EMSCRIPTEN_KEEPALIVE std::uint32_t fv_list_table_size() {
  return g_list ? static_cast<std::uint32_t>(g_list->table.size()) : 0;
}
EMSCRIPTEN_KEEPALIVE void fv_list_take_table() {
  if (g_list) g_list->table.clear();
}

}  // extern "C"
