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
// number (PutRuleText). A row is the entry and the seven decoded texts in the order of
// vindecode's record columns (fendral::lists::kRecordColumns, whose names JavaScript reads from
// here too); what else an answer holds is asked for by the bits of `AnswerParts`. An entry may
// hold any byte, NUL included. Text from JavaScript becomes Windows-1252 through the
// dialog manager's own conversion, as typed text does in the window. Every number of this
// exchange that JavaScript writes or reads, it reads from kProtocol (fv_protocol).
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "csv_reader.h"
#include "decode_vin.h"
#include "entry_reader.h"
#include "input_messages.h"
#include "input_start.h"
#include "output_buffer.h"
#include "page_constants.h"
#include "record_advice.h"
#include "record_writer.h"
#include "vin_advice.h"
#include "windows1252.h"

namespace {

using fendral::DecodedVehicle;
using fendral::lists::EntryMode;
using fendral::lists::kRecordColumns;

/// The file descriptor that a list's records are written to; the instantiating script takes
/// them from its fd_write import.
constexpr int kListOutput = 3;

/// How many bytes the caller may put in the input area before each call.
constexpr std::size_t kInputSize = 1 << 20;
alignas(16) char g_input[kInputSize];

/// What an answer holds besides (or instead of) the row; JavaScript names the same bits.
enum AnswerParts : std::uint32_t {
  kRow = 1,          // the entry and its seven decoded texts
  kSuggestion = 2,   // two texts: SuggestPastedVin's VIN and what it changed, empty where none
  kCheck = 4,        // a count, then for each problem: its kind, position, line + 1 (0 for
                     // none) and its text
  kExplanation = 8,  // for each of the seven lines: its positions and its reading
  kNumber = 16,      // the number of the entry's line (or CSV row) in its list, from 1, as
                     // two units (kNumberUnitBits)
  // With kRow: where the entry has a suggestion, the row is the suggestion's decode, and one
  // text follows with the entry as given (empty where it was decoded as given).
  kDecodeSuggestion = 32,
  // Of a list with kDuplicates: the number of the earlier line (or CSV row) with the same year,
  // plant and sequence, 0 for none, as kNumber gives a number.
  kDuplicateOf = 64,
};
/// The unit a batch gives in place of an answer for an entry of which nothing is left.
constexpr char16_t kNoEntry = 0xFFFF;
/// A number goes across as two units of this many bits, low first, so that none is taken for
/// half of a surrogate pair.
constexpr int kNumberUnitBits = 15;

// A rule text goes across once: after that its number stands for it (kKnownText | number),
// the first time the number says it is new (kNewText | number) and the text follows. The rule
// texts lie in the decoder's static storage, so a text's address names it; JavaScript keeps
// the texts by number for as long as this instance lives, and reads every answer made.
constexpr char16_t kKnownText = 0x2000;
constexpr char16_t kNewText = 0x4000;
/// The bits below those two: a text's length, or a rule text's number.
constexpr char16_t kTextNumber = kKnownText - 1;
constexpr std::size_t kMostRuleTexts = kKnownText;  // far more than the rule tables hold

void PutText(std::u16string& out, std::string_view text) {
  text = text.substr(0, kTextNumber);  // a longer length would read as a text's number
  out.push_back(static_cast<char16_t>(text.size()));
  for (const char c : text) {
    out.push_back(static_cast<char16_t>(platform::core::CharOfWindows1252(static_cast<unsigned char>(c))));
  }
}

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
  for (const fendral::lists::RecordColumn& column : kRecordColumns) {
    const std::string_view text = column.value(vin, v).substr(0, fendral::FieldText::kMaxLength);
    if (column.holds == fendral::lists::ColumnHolds::kRuleText) {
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

// An entry and what is asked of it: the suggestion (from `pasted`, its text as pasted), the
// text decoded (the suggestion in place of the entry, where one is made and that is asked for)
// and its check.
struct EntryAnswer {
  EntryAnswer(std::string_view entry, std::string_view pasted, std::uint32_t parts)
      : given(entry), decoded(entry) {
    if (parts & (kSuggestion | kDecodeSuggestion)) suggestion = fendral::SuggestPastedVin(pasted);
    if ((parts & kDecodeSuggestion) && suggestion) decoded = suggestion->vin;
    if (parts & kCheck) check = fendral::CheckVin(decoded);
  }

  // `decoded` may point into `suggestion`.
  EntryAnswer(const EntryAnswer&) = delete;
  EntryAnswer& operator=(const EntryAnswer&) = delete;

  bool ok() const { return !check || check->ok(); }

  static void PutNumber(std::u16string& out, double number) {
    constexpr std::uint32_t kUnit = (1u << kNumberUnitBits) - 1;
    const auto n = static_cast<std::uint32_t>(number);
    out.push_back(static_cast<char16_t>(n & kUnit));
    out.push_back(static_cast<char16_t>((n >> kNumberUnitBits) & kUnit));
  }

  /// Appends the parts of the answer that `parts` asks for (those that the constructor was
  /// asked for among them).
  void Put(std::u16string& out, std::uint32_t parts, double number = 0, double duplicateOf = 0) const {
    if (parts & kNumber) PutNumber(out, number);
    if (parts & kDuplicateOf) PutNumber(out, duplicateOf);
    if (parts & kRow) PutRow(out, decoded, fendral::DecodeVin(fendral::VinEntry(decoded)));
    if (parts & kDecodeSuggestion) PutText(out, decoded == given ? std::string_view() : given);
    if (parts & kSuggestion) {
      PutText(out, suggestion ? std::string_view(suggestion->vin) : std::string_view());
      PutText(out, suggestion ? std::string_view(suggestion->changes) : std::string_view());
    }
    if (check) PutCheck(out, *check);
    if (parts & kExplanation) {
      for (const fendral::LineExplanation& line : fendral::ExplainVin(decoded)) {
        PutText(out, line.positions);
        PutText(out, line.reading);
      }
    }
  }

  std::string_view given;
  std::optional<fendral::VinSuggestion> suggestion;
  std::string_view decoded;
  std::optional<fendral::VinCheck> check;
};

std::u16string g_answer;

/// How a list is read (the bits of fv_list_begin's `flags`).
enum ListFlags : std::uint32_t {
  kOnlyNeedingALook = 1,  // the table keeps only the rows whose check is not ok
  // Bytes as vindecode reads its standard input: UTF-8 into Windows-1252, a UTF-8 byte-order
  // mark at the start dropped. Without it, bytes are Windows-1252 already (text that
  // fv_from_utf8 turned so, as the window takes typed text).
  kUtf8Input = 2,
  kDuplicates = 4,  // records as vindecode --duplicates writes them; table rows get kDuplicateOf
  kExplain = 8,     // records as vindecode --explain writes them
};

/// The records a list writes (fv_list_begin's `format`).
enum ListFormat : int { kNoRecords = 0, kJsonRecords = 1, kCsvRecords = 2, kTextRecords = 3 };

/// What goes before each entry of a batch in the input area, the entry's bytes after it.
struct __attribute__((packed)) BatchHead {
  std::uint32_t size;  // of the bytes, little-endian
  std::uint8_t kind;   // a BatchKind
};
enum BatchKind : std::uint8_t {
  kBatchText = 0,   // UTF-8 text to take as the window takes typed text
  kBatchBytes = 1,  // bytes as they are
};

// One list being decoded: its reader (of lines, or with a column to decode, of CSV rows), the
// writer of its records (none where JavaScript takes the rows alone) and the rows kept for the
// table, which shows the first few only however long the list is, or only those whose check is
// not ok. Records are vindecode's for the same input and the same options: --check and
// --suggest where `parts` asks for them, --duplicates and --explain where `flags` do,
// --column=N where `column` is N. Where `parts` asks for the suggestions decoded (which
// vindecode does not do), a record is vindecode's of the suggestion with no suggestion
// column, and the entry as read (and its check, where asked) after the check.
struct ListRun {
  ListRun(std::optional<fendral::lists::Format> format, std::uint32_t parts, std::uint32_t tableLimit,
          std::uint32_t flags, std::uint32_t column)
      : duplicates((flags & kDuplicates) != 0),
        explain((flags & kExplain) != 0),
        inputText((flags & kUtf8Input) ? fendral::lists::InputText::kUtf8 : fendral::lists::InputText::kWindows1252),
        reader(EntryMode::kNormalised, inputText),
        out(kListOutput),
        parts(duplicates ? parts | kDuplicateOf : parts),
        tableLimit(tableLimit),
        onlyNeedingALook((flags & kOnlyNeedingALook) != 0),
        utf8Input((flags & kUtf8Input) != 0),
        column(column) {
    // The saved CSV is vindecode's by default: guarded for the spreadsheet that opens it.
    if (format) {
      // Where suggestions are decoded, the VIN column holds the suggestion, which leaves no
      // suggestion to write: the VIN as read goes beside it instead.
      const bool asRead = (parts & kDecodeSuggestion) != 0;
      writer.emplace(*format, out, fendral::lists::CsvFormulas::kGuarded,
                     fendral::lists::AdviceColumns{.suggestion = (parts & kSuggestion) != 0 && !asRead,
                                                 .check = (parts & kCheck) != 0,
                                                 .asRead = asRead,
                                                 .duplicateOf = duplicates,
                                                 .explanation = explain});
    }
    if (writer && column == 0) writer->Begin();
    if (parts & (kSuggestion | kDecodeSuggestion)) reader.KeepPasted();
  }

  void Feed(std::string_view bytes) {
    if (utf8Input) {
      start.Feed(bytes, [this](std::string_view text) { Read(text); });
    } else {
      Read(bytes);
    }
  }

  void Finish() {
    if (utf8Input) start.Finish([this](std::string_view text) { Read(text); });
    if (column == 0) {
      reader.Finish([this](std::string_view entry) { DecodeLine(entry); });
    } else {
      csv.Finish([this](const fendral::lists::InputRow& row) { DecodeRow(row); });
    }
  }

  void Read(std::string_view bytes) {
    if (column == 0) {
      reader.Feed(bytes, [this](std::string_view entry) { DecodeLine(entry); });
    } else {
      csv.Feed(bytes, [this](const fendral::lists::InputRow& row) { DecodeRow(row); });
    }
  }

  void DecodeLine(std::string_view entry) {
    Decode(entry, reader.Pasted(), static_cast<double>(reader.Lines()), reader.FirstReplaced(), nullptr);
  }

  // A row of CSV, as vindecode --column takes it: the first is the header.
  void DecodeRow(const fendral::lists::InputRow& row) {
    const bool broken = row.fault != fendral::lists::CsvFault::kNone;
    if (broken) Say(fendral::lists::CsvFaultMessage(row.fault, csv.Rows()));
    if (!headerSeen) {
      headerSeen = true;
      columnMissing = column > row.cells.size();
      if (!columnMissing && writer) writer->Begin(row);
      return;
    }
    if (columnMissing) return;
    if (broken) {  // its cells may not be where the header says
      if (writer) writer->WriteUndecoded(row);
      return;
    }
    fendral::lists::EntryBuilder builder(EntryMode::kNormalised, inputText);
    if (parts & (kSuggestion | kDecodeSuggestion)) builder.KeepPasted();
    if (column <= row.cells.size()) builder.Add(row.cells[column - 1]);
    const std::string_view entry = builder.Finish();
    if (entry.empty()) {
      if (writer) writer->WriteUndecoded(row);
    } else {
      Decode(entry, builder.Pasted(), static_cast<double>(csv.Rows()), builder.FirstReplaced(), &row);
    }
  }

  void Decode(std::string_view entry, std::string_view pasted, double line,
              const platform::core::DecodedByte& replaced, const fendral::lists::InputRow* input) {
    ++entries;
    if (replaced.replaced != platform::core::DecodedByte::Replaced::kNothing) {
      ++entriesReplaced;
      Say(fendral::lists::ReplacedMessage(replaced, input != nullptr, static_cast<std::uint64_t>(line)));
    }
    const bool shown = kept < tableLimit;
    // Past the table's rows only what the saved records and the count of rows needing a look
    // take is worked out.
    const std::uint32_t asked = shown ? parts : parts & (kCheck | kSuggestion | kDecodeSuggestion);
    if (asked == 0 && input == nullptr && !advised()) {  // the record alone, for most lines of a long list
      if (writer) writer->Write(entry, fendral::DecodeVin(fendral::VinEntry(entry)));
      return;
    }
    const EntryAnswer answer(entry, pasted, asked);
    const DecodedVehicle vehicle = fendral::DecodeVin(fendral::VinEntry(answer.decoded));
    // The car is the VIN as read: the suggestion where one is made, decoded or not.
    const std::uint64_t duplicateOf = !duplicates ? 0
        : cars.EarlierWithTheSameCar(
              answer.suggestion ? fendral::DecodeVin(fendral::VinEntry(answer.suggestion->vin)) : vehicle,
              static_cast<std::uint64_t>(line));
    if (writer) Write(answer, vehicle, duplicateOf, input);
    if (!answer.ok()) ++needingALook;
    if (shown && !(onlyNeedingALook && answer.ok())) {
      answer.Put(table, parts, line, static_cast<double>(duplicateOf));
      ++kept;
    }
  }

  // One of vindecode's messages about its input: the first few are kept, all are counted.
  void Say(const std::string& message) {
    if (++messageCount > kKeptMessages) return;
    messages += message;
    messages += '\n';
  }
  static constexpr int kKeptMessages = 10;

  // Whether records carry more than --check and --suggest, whatever the table asks for.
  bool advised() const { return duplicates || explain; }

  // The record as vindecode writes it with the options asked for.
  void Write(const EntryAnswer& answer, const DecodedVehicle& vehicle, std::uint64_t duplicateOf,
             const fendral::lists::InputRow* input) {
    if (!(parts & (kCheck | kSuggestion | kDecodeSuggestion)) && !advised() && input == nullptr) {
      writer->Write(answer.decoded, vehicle);
      return;
    }
    const auto texts = [](const fendral::VinCheck& check) {
      std::vector<std::string> problems;
      for (const fendral::VinProblem& problem : check.problems) problems.push_back(problem.text);
      return problems;
    };
    fendral::lists::RecordAdvice advice;
    if ((parts & kSuggestion) && answer.suggestion && answer.decoded == answer.given) {
      advice.suggestion = answer.suggestion->vin;
      advice.suggestionChanges = answer.suggestion->changes;
    }
    if (answer.check) advice.problems = texts(*answer.check);
    if (parts & kDecodeSuggestion) {
      advice.vinAsRead = answer.given;
      if (answer.check) {
        advice.problemsAsRead = answer.decoded == answer.given ? advice.problems : texts(fendral::CheckVin(answer.given));
      }
    }
    if (explain) advice.explanation = fendral::lists::ExplanationColumns(answer.decoded);
    advice.duplicateOf = duplicateOf;
    writer->Write(answer.decoded, vehicle, advice, input);
  }

  bool duplicates;
  bool explain;
  fendral::lists::CarsSeen cars;  // of --duplicates
  fendral::lists::InputText inputText;
  fendral::lists::InputStart start;
  fendral::lists::EntryReader reader;
  fendral::lists::CsvReader csv;
  fendral::lists::OutputBuffer out;
  std::optional<fendral::lists::RecordWriter> writer;
  std::uint32_t parts;
  std::uint32_t tableLimit;
  bool onlyNeedingALook;
  bool utf8Input;
  std::uint32_t column;  // from 1; 0 where each whole line is a VIN
  bool headerSeen = false;
  bool columnMissing = false;
  std::uint32_t kept = 0;
  // JavaScript numbers: exact far beyond any file a page can read.
  double entries = 0;
  double entriesReplaced = 0;
  double needingALook = 0;
  double messageCount = 0;
  std::string messages;  // UTF-8, each ending in LF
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

fendral::lists::EntryBuilder g_entry(EntryMode::kNormalised);
std::string g_taken;

using Kind = fendral::VinProblem::Kind;

// The numbers of this exchange by the names JavaScript gives them: it reads them from
// fv_protocol when it instantiates the module. A problem kind's name is its `kind` in the
// JavaScript module's check.
constexpr web::PageConstant kProtocol[] = {
    {"part", "row", kRow},
    {"part", "suggestion", kSuggestion},
    {"part", "check", kCheck},
    {"part", "explanation", kExplanation},
    {"part", "number", kNumber},
    {"part", "decodeSuggestion", kDecodeSuggestion},
    {"part", "duplicateOf", kDuplicateOf},
    {"listFlag", "onlyNeedingALook", kOnlyNeedingALook},
    {"listFlag", "utf8", kUtf8Input},
    {"listFlag", "duplicates", kDuplicates},
    {"listFlag", "explain", kExplain},
    // vindecode's --format names, and one for no records.
    {"format", "none", kNoRecords},
    {"format", "json", kJsonRecords},
    {"format", "csv", kCsvRecords},
    {"format", "text", kTextRecords},
    {"problemKind", "length", static_cast<long long>(Kind::kLength)},
    {"problemKind", "modernVin", static_cast<long long>(Kind::kModernVin)},
    {"problemKind", "notThisMaker", static_cast<long long>(Kind::kNotThisMaker)},
    {"problemKind", "unknownCode", static_cast<long long>(Kind::kUnknownCode)},
    {"problemKind", "fenderTag", static_cast<long long>(Kind::kFenderTag)},
    {"problemKind", "readFromLetter", static_cast<long long>(Kind::kReadFromLetter)},
    {"text", "known", kKnownText},
    {"text", "new", kNewText},
    {"text", "number", kTextNumber},
    {"answer", "noEntry", kNoEntry},
    {"answer", "numberUnitBits", kNumberUnitBits},
    // Where a BatchHead's fields lie, and its size.
    {"batch", "size", offsetof(BatchHead, size)},
    {"batch", "kind", offsetof(BatchHead, kind)},
    {"batch", "head", sizeof(BatchHead)},
    {"batchKind", "text", kBatchText},
    {"batchKind", "bytes", kBatchBytes},
    {"startKind", "utf16", static_cast<long long>(fendral::lists::InputStartKind::kUtf16)},
    // fv_list_begin's `tableLimit` at most.
    {"limit", "tableRows", std::numeric_limits<std::uint32_t>::max()},
};

}  // namespace

extern "C" {

/// The numbers of the exchange (kProtocol), as JSON, NUL-terminated.
EMSCRIPTEN_KEEPALIVE const char* fv_protocol() {
  return web::kPageConstantsJson<kProtocol>.data();
}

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

/// The most characters an entry keeps.
EMSCRIPTEN_KEEPALIVE std::uint32_t fv_entry_max_length() { return fendral::lists::EntryBuilder::kMaxLength; }

/// Starts an entry taken as vindecode takes a VIN given as an argument.
EMSCRIPTEN_KEEPALIVE void fv_entry_begin() {
  g_entry = fendral::lists::EntryBuilder(EntryMode::kNormalised);
  g_entry.KeepPasted();
}

/// The most characters of an entry's text that its suggestion reads.
EMSCRIPTEN_KEEPALIVE std::uint32_t fv_pasted_max_length() { return fendral::lists::EntryBuilder::kPastedMaxLength; }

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
  EntryAnswer(g_taken, g_entry.Pasted(), parts).Put(g_answer, parts);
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
  fendral::lists::EntryBuilder builder(EntryMode::kNormalised);
  if (parts & (kSuggestion | kDecodeSuggestion)) builder.KeepPasted();
  for (std::uint32_t i = 0; i < count && end - at >= static_cast<std::ptrdiff_t>(sizeof(BatchHead)); ++i) {
    BatchHead head;
    std::memcpy(&head, at, sizeof head);
    const std::uint32_t size = head.size;
    const bool isText = head.kind == kBatchText;
    at += sizeof head;
    const std::string_view bytes(at, std::min<std::size_t>(size, static_cast<std::size_t>(end - at)));
    at += bytes.size();
    builder.AddWholeLine(isText ? std::string_view(FromUtf8(bytes)) : bytes);
    const std::string_view entry = builder.Finish();
    if (entry.empty()) {
      g_answer.push_back(kNoEntry);
    } else {
      EntryAnswer(entry, builder.Pasted(), parts).Put(g_answer, parts);
    }
  }
}

/// Starts a list: records in `format` (ListFormat: JSON Lines, CSV, text, else none), read
/// and written as `flags` (ListFlags) say, each line a VIN or, where `column` is not 0, each
/// CSV row's cell in that column (from 1; the first row the header). Table rows are answers of
/// `parts` (and the row; kNumber the line's number, or the CSV row's; kDuplicateOf with
/// kDuplicates): the first `tableLimit`, or, with kOnlyNeedingALook, the first `tableLimit`
/// whose check (asked for in `parts`) is not ok. CSV's header row is written at once where
/// there is no column.
EMSCRIPTEN_KEEPALIVE void fv_list_begin(int format, std::uint32_t parts, std::uint32_t tableLimit,
                                        std::uint32_t flags, std::uint32_t column) {
  using fendral::lists::Format;
  std::optional<Format> f;
  if (format == kJsonRecords) f = Format::kJson;
  if (format == kCsvRecords) f = Format::kCsv;
  if (format == kTextRecords) f = Format::kText;
  g_list = std::make_unique<ListRun>(f, parts | kRow, tableLimit, flags, column);
}

/// Feeds the next `length` bytes of the list from the input area; a line may go on in the
/// next call.
EMSCRIPTEN_KEEPALIVE void fv_list_feed(std::uint32_t length) {
  if (g_list) g_list->Feed(std::string_view(g_input, std::min<std::size_t>(length, kInputSize)));
}

/// Ends the list: decodes a last line without LF and writes out every record. Returns false
/// where writing failed.
EMSCRIPTEN_KEEPALIVE int fv_list_finish() {
  if (!g_list) return 0;
  g_list->Finish();
  return g_list->out.Flush() ? 1 : 0;
}

/// What the start of a kUtf8Input list has shown (an InputStartKind; kUndecided, not yet).
EMSCRIPTEN_KEEPALIVE int fv_list_start_kind() {
  return static_cast<int>(g_list ? g_list->start.kind() : fendral::lists::InputStartKind::kUndecided);
}

/// Whether the column asked for is beyond the header row's cells (nothing is decoded then).
EMSCRIPTEN_KEEPALIVE int fv_list_column_missing() { return g_list && g_list->columnMissing ? 1 : 0; }

/// The cells of the first CSV row in the first `length` input bytes (a UTF-8 byte-order mark
/// before it dropped), as an answer: their count, then each cell's text from UTF-8. Where the
/// row does not end within them, what there is of it.
EMSCRIPTEN_KEEPALIVE void fv_csv_header(std::uint32_t length) {
  g_answer.clear();
  fendral::lists::InputStart start;
  fendral::lists::CsvReader csv;
  bool seen = false;
  const auto row = [&](const fendral::lists::InputRow& header) {
    if (seen) return;
    seen = true;
    g_answer.push_back(static_cast<char16_t>(header.cells.size()));
    for (const std::string& cell : header.cells) {
      PutText(g_answer, platform::core::Utf8ToWindows1252(cell));
    }
  };
  const auto feed = [&](std::string_view bytes) { csv.Feed(bytes, row); };
  start.Feed(std::string_view(g_input, std::min<std::size_t>(length, kInputSize)), feed);
  start.Finish(feed);
  if (!seen) csv.Finish(row);
}

/// Writes out the records decoded so far.
EMSCRIPTEN_KEEPALIVE int fv_list_flush() { return g_list && g_list->out.Flush() ? 1 : 0; }

/// The number of entries of the list decoded so far, of those whose check is not ok (where the
/// check is asked for), and of those in which a '?' stands for what UTF-8 input held and
/// Windows-1252 has not, or for bytes that are not UTF-8.
EMSCRIPTEN_KEEPALIVE double fv_list_entries() { return g_list ? g_list->entries : 0; }
EMSCRIPTEN_KEEPALIVE double fv_list_entries_replaced() { return g_list ? g_list->entriesReplaced : 0; }
EMSCRIPTEN_KEEPALIVE double fv_list_needing_a_look() { return g_list ? g_list->needingALook : 0; }

/// vindecode's messages about the list's input so far, as it writes them after "vindecode: "
/// on its standard error: how many in all, and the first ones (UTF-8, each ending in LF).
EMSCRIPTEN_KEEPALIVE double fv_list_message_count() { return g_list ? g_list->messageCount : 0; }
EMSCRIPTEN_KEEPALIVE const char* fv_list_messages() { return g_list ? g_list->messages.data() : nullptr; }
EMSCRIPTEN_KEEPALIVE std::uint32_t fv_list_messages_size() {
  return g_list ? static_cast<std::uint32_t>(g_list->messages.size()) : 0;
}

/// The table rows kept since the last fv_list_take_table: where they are and how many units.
EMSCRIPTEN_KEEPALIVE const char16_t* fv_list_table() { return g_list ? g_list->table.data() : nullptr; }
EMSCRIPTEN_KEEPALIVE std::uint32_t fv_list_table_size() {
  return g_list ? static_cast<std::uint32_t>(g_list->table.size()) : 0;
}
EMSCRIPTEN_KEEPALIVE void fv_list_take_table() {
  if (g_list) g_list->table.clear();
}

}  // extern "C"
