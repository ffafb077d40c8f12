#include "record_writer.h"

#include "decode_vin.h"
#include "shown_text.h"
#include "short_copy.h"
#include "windows1252.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fendral::lists {
namespace {

// Records are formatted straight into the output buffer. Written by hand for speed: a large run
// is little more than this, and copies as long as each text, with scans for what to escape,
// branched on lengths that vary at random from record to record, which cost more than all the
// rest. So each column's label, key and quotes are a fragment made when compiled and copied at
// one fixed size, and so is each decoded text (the decoder promises its texts readable for a
// fixed number of bytes); a vector test over those bytes, masked to the text's length, decides
// whether anything needs escaping. What a fixed-size copy brings past the end is overwritten
// by what follows it.
//
// Only the VIN and the sequence carry bytes of the input. Every other value is a rule text, and
// no rule text holds a byte that any format escapes (tests/record_writer_test.cpp checks every
// text the rules give), so those are copied as they are; CSV still quotes one with a comma.

static_assert(FieldText::kMaxLength < FieldText::kReadable && FieldText::kReadable <= 64 &&
              SequenceText::kMaxLength < SequenceText::kReadable && SequenceText::kReadable == 8);

// A constant text padded to 32 bytes, written with one fixed-size copy.
struct Fragment {
  std::array<char, 32> bytes{};
  std::size_t size = 0;

  constexpr Fragment() = default;
  constexpr explicit Fragment(std::string_view text) : size(text.size()) {
    for (std::size_t i = 0; i < size; ++i) bytes[i] = text[i];
  }
};

[[gnu::always_inline]] inline char* Append(char* out, const Fragment& fragment) {
  std::memcpy(out, fragment.bytes.data(), fragment.bytes.size());
  return out + fragment.size;
}

[[gnu::always_inline]] inline char* Append(char* out, std::string_view text) {
  CopyShort(out, text.data(), text.size());
  return out + text.size();
}

using Values = std::array<std::string_view, kRecordColumns.size()>;

// Every value is at most 49 bytes, so one reservation covers a whole record however its bytes
// escape or turn into UTF-8 (six bytes each at most), with room for the fixed-size copies to
// run over.
constexpr std::size_t kMaxValue = FieldText::kMaxLength;
constexpr std::size_t kRecordRoom =
    kRecordColumns.size() * (24 + 6 * kMaxValue) + FieldText::kReadable;
constexpr std::size_t kLabelWidth = 16;  // the longest label and a blank

// Text: each label padded to the width; an empty value shows the label alone.
constexpr auto kTextLabels = [] {
  std::array<Fragment, kRecordColumns.size()> labels{};
  for (std::size_t i = 0; i < kRecordColumns.size(); ++i) {
    labels[i] = Fragment(kRecordColumns[i].label);
    for (std::size_t pad = kRecordColumns[i].label.size(); pad < kLabelWidth; ++pad) {
      labels[i].bytes[pad] = ' ';
    }
  }
  return labels;
}();

// JSON: what stands before each value, the previous value's closing quote included, and after
// the last.
constexpr auto kJsonBefore = [] {
  std::array<Fragment, kRecordColumns.size()> before{};
  for (std::size_t i = 0; i < kRecordColumns.size(); ++i) {
    std::size_t at = 0;
    for (const char c : std::string_view(i == 0 ? R"({")" : R"(",")")) before[i].bytes[at++] = c;
    for (const char c : kRecordColumns[i].key) before[i].bytes[at++] = c;
    for (const char c : std::string_view(R"(":")")) before[i].bytes[at++] = c;
    before[i].size = at;
  }
  return before;
}();
constexpr Fragment kJsonEnd(R"("})" "\n");

// The bytes each format treats specially: JSON escapes quote, backslash, controls and DEL; text
// escapes the same but the quote; CSV quotes a field holding a comma, a quote, CR or LF (and
// guards one that begins as a formula). Every format writes a byte from 0x80 on as the
// Windows-1252 character it stands for, in UTF-8, so each set holds those bytes too: a plain
// ASCII value is copied as it is. Each set byte by byte and, with SSE2, sixteen at a time (a
// signed compare with 0x20 takes the controls and, as negatives, 0x80 on).
struct TextSpecial {
  static constexpr bool Byte(unsigned char b) { return b < 0x20 || b >= 0x7F || b == '\\'; }
#if defined(__SSE2__)
  static __m128i Lanes(__m128i bytes) {
    return _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)),
                                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F))),
                        _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')));
  }
#endif
};
struct JsonSpecial {
  static constexpr bool Byte(unsigned char b) { return TextSpecial::Byte(b) || b == '"'; }
#if defined(__SSE2__)
  static __m128i Lanes(__m128i bytes) {
    return _mm_or_si128(TextSpecial::Lanes(bytes), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')));
  }
#endif
};
// The bytes that make CSV quote a field.
constexpr bool CsvQuotes(unsigned char b) { return b == ',' || b == '"' || b == '\r' || b == '\n'; }
struct CsvSpecial {
  static constexpr bool Byte(unsigned char b) { return CsvQuotes(b) || b >= 0x80; }
#if defined(__SSE2__)
  static __m128i Lanes(__m128i bytes) {
    return _mm_or_si128(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')),
                                  _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                                  _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')))),
        _mm_cmplt_epi8(bytes, _mm_setzero_si128()));
  }
#endif
};
// A rule text needs CSV quotes for a comma only: it holds no quote, CR or LF.
struct Comma {
  static constexpr bool Byte(unsigned char b) { return b == ','; }
#if defined(__SSE2__)
  static __m128i Lanes(__m128i bytes) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')); }
#endif
};

#if defined(__SSE2__)
template <typename Word>
Word Load(const char* at) {
  Word word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

unsigned Marked(__m128i lanes) { return static_cast<unsigned>(_mm_movemask_epi8(lanes)); }
#endif

// Whether any byte of `value` is special, reading nothing past its end: one or two overlapping
// loads (its own bytes repeated fill the lanes), for the entry's bytes.
template <typename Special>
bool HasSpecial(std::string_view value) {
#if defined(__SSE2__)
  const char* in = value.data();
  const std::size_t n = value.size();
  __m128i bytes;
  if (n >= 16) {
    for (std::size_t i = 0; i + 16 < n; i += 16) {
      if (Marked(Special::Lanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i))))) {
        return true;
      }
    }
    bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + n - 16));
  } else if (n >= 8) {
    bytes = _mm_set_epi64x(static_cast<long long>(Load<std::uint64_t>(in + n - 8)),
                           static_cast<long long>(Load<std::uint64_t>(in)));
  } else if (n >= 4) {
    bytes = _mm_set1_epi64x(static_cast<long long>(
        Load<std::uint32_t>(in) | std::uint64_t{Load<std::uint32_t>(in + n - 4)} << 32));
  } else if (n > 0) {
    // One to three bytes: the first, the middle and the last cover them all.
    const auto at = [&](std::size_t i) { return std::uint32_t{static_cast<unsigned char>(in[i])}; };
    bytes = _mm_set1_epi32(static_cast<int>(at(0) | at(n / 2) << 8 | at(n - 1) << 16 | at(0) << 24));
  } else {
    return false;
  }
  return Marked(Special::Lanes(bytes)) != 0;
#else
  for (const char c : value) {
    if (Special::Byte(static_cast<unsigned char>(c))) return true;
  }
  return false;
#endif
}

// The same for a decoded text, which may be read for kReadable bytes from its start: a fixed
// number of loads, the marks past its end masked off, no branch on its length.
template <typename Special, std::size_t kReadable>
bool HasSpecialReadable(std::string_view text) {
#if defined(__SSE2__)
  std::uint64_t marked = 0;
  if constexpr (kReadable == 8) {
    marked = Marked(Special::Lanes(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(text.data()))));
  } else {
    for (std::size_t at = 0; at < kReadable; at += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
      marked |= std::uint64_t{Marked(Special::Lanes(bytes))} << at;
    }
  }
  return (marked & ((std::uint64_t{1} << text.size()) - 1)) != 0;
#else
  return HasSpecial<Special>(text);
#endif
}

template <std::size_t kReadable>
[[gnu::always_inline]] inline char* AppendReadable(char* out, std::string_view text) {
  std::memcpy(out, text.data(), kReadable);
  return out + text.size();
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

char* AppendHex(char* out, unsigned char byte) {
  *out++ = kHexDigits[byte >> 4];
  *out++ = kHexDigits[byte & 0xF];
  return out;
}

// The character that a byte of 0x80 or above of a Windows-1252 value stands for, or 0 for the
// five bytes that name no character: those stand for the C1 controls of their numbers
// (CharOfWindows1252, as the platform's conversion gives them), which text and JSON escape as
// they escape every other control.
char32_t PrintableCharOf(unsigned char byte) {
  const char32_t c = platform::core::CharOfWindows1252(byte);
  return c < 0xA0 ? 0 : c;
}

// A JSON string's contents, between its quotes.
char* AppendJsonEscaped(char* out, std::string_view value) {
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (!JsonSpecial::Byte(byte)) {
      *out++ = c;
    } else if (byte == '"' || byte == '\\') {
      *out++ = '\\';
      *out++ = c;
    } else if (const char32_t shown = byte >= 0x80 ? PrintableCharOf(byte) : 0; shown != 0) {
      out = platform::core::AppendUtf8(out, shown);
    } else {
      out = AppendHex(Append(out, "\\u00"), byte);
    }
  }
  return out;
}

// Nothing from the input reaches a terminal raw: a control byte could move the cursor or
// retitle the window. A backslash is doubled so the escapes read back unambiguously.
char* AppendTextEscaped(char* out, std::string_view value) {
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      out = Append(out, "\\\\");
    } else if (!TextSpecial::Byte(byte)) {
      *out++ = c;
    } else if (const char32_t shown = byte >= 0x80 ? PrintableCharOf(byte) : 0; shown != 0) {
      out = platform::core::AppendUtf8(out, shown);
    } else {
      out = AppendHex(Append(out, "\\x"), byte);
    }
  }
  return out;
}

// The bytes of a quoted field between its quotes, as they are: each quote doubled. For cells
// copied from CSV input, which are UTF-8 already.
char* AppendCsvQuotedBytes(char* out, std::string_view value) {
  for (const char c : value) {
    if (c == '"') *out++ = '"';
    *out++ = c;
  }
  return out;
}

// A CSV field of a Windows-1252 value, in UTF-8: in quotes (a quote doubled) where it holds
// a byte that needs them, after an apostrophe where `guarded`. CSV has no escapes: the five
// bytes that name no character are written as their C1 controls.
char* AppendCsvField(char* out, std::string_view value, bool guarded) {
  const bool quoted = std::any_of(value.begin(), value.end(), [](char c) {
    return CsvQuotes(static_cast<unsigned char>(c));
  });
  if (quoted) *out++ = '"';
  if (guarded) *out++ = '\'';
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      out = platform::core::AppendUtf8(out, platform::core::CharOfWindows1252(byte));
      continue;
    }
    if (quoted && c == '"') *out++ = '"';
    *out++ = c;
  }
  if (quoted) *out++ = '"';
  return out;
}

// A field that CsvSpecial finds a byte in.
char* AppendCsvSpecial(char* out, std::string_view value) {
  return AppendCsvField(out, value, false);
}

// Where a spreadsheet opening the CSV would take a field for a formula (or, for a tab or a CR,
// strip the byte and read what follows as one).
bool StartsFormula(std::string_view value) {
  if (value.empty()) return false;
  const char first = value.front();
  return first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' ||
         first == '\r';
}

// Such a field with an apostrophe before it, which the spreadsheet shows as text; then quoted
// as any other field.
char* AppendCsvGuarded(char* out, std::string_view value) {
  return AppendCsvField(out, value, true);
}

// A value of column I as it is, or escaped by `escape` where `Special` finds a byte to escape.
template <std::size_t I, typename Special>
[[gnu::always_inline]] inline char* AppendValue(char* out, std::string_view value,
                                                char* (*escape)(char*, std::string_view)) {
  constexpr ColumnHolds kHolds = kRecordColumns[I].holds;
  if constexpr (kHolds == ColumnHolds::kRuleText) {
    return AppendReadable<FieldText::kReadable>(out, value);
  } else if constexpr (kHolds == ColumnHolds::kSequence) {
    if (HasSpecialReadable<Special, SequenceText::kReadable>(value)) return escape(out, value);
    return AppendReadable<SequenceText::kReadable>(out, value);
  } else {
    return HasSpecial<Special>(value) ? escape(out, value) : Append(out, value);
  }
}

// One value in each format, for column I; instantiated per column so that its fragments' sizes
// and what it holds are constants.
template <std::size_t I>
[[gnu::always_inline]] inline char* AppendText(char* out, std::string_view value) {
  std::memcpy(out, kTextLabels[I].bytes.data(), kLabelWidth);
  out += value.empty() ? kRecordColumns[I].label.size() : kLabelWidth;
  out = AppendValue<I, TextSpecial>(out, value, AppendTextEscaped);
  *out = '\n';
  return out + 1;
}

template <std::size_t I>
[[gnu::always_inline]] inline char* AppendJson(char* out, std::string_view value) {
  return AppendValue<I, JsonSpecial>(Append(out, kJsonBefore[I]), value, AppendJsonEscaped);
}

template <std::size_t I>
[[gnu::always_inline]] inline char* AppendCsv(char* out, std::string_view value,
                                              CsvFormulas formulas) {
  if (I > 0) *out++ = ',';
  if constexpr (kRecordColumns[I].holds != ColumnHolds::kRuleText) {
    // No rule text begins so (tests/record_writer_test.cpp); nor does a sequence, whose first
    // byte is a digit, but it is the input's and is guarded as the VIN is.
    if (formulas == CsvFormulas::kGuarded && StartsFormula(value)) {
      return AppendCsvGuarded(out, value);
    }
    return AppendValue<I, CsvSpecial>(out, value, AppendCsvSpecial);
  } else {
    // Quotes around it where it has a comma, else none; it holds no quote to double.
    const std::size_t quoted = HasSpecialReadable<Comma, FieldText::kReadable>(value) ? 1 : 0;
    *out = '"';
    out = AppendReadable<FieldText::kReadable>(out + quoted, value);
    *out = '"';
    return out + quoted;
  }
}

template <std::size_t... I>
char* AppendRecord(Format format, CsvFormulas formulas, char* out, const Values& values,
                   std::index_sequence<I...>) {
  switch (format) {
    case Format::kText: ((out = AppendText<I>(out, values[I])), ...); break;
    case Format::kJson:
      ((out = AppendJson<I>(out, values[I])), ...);
      out = Append(out, kJsonEnd);
      break;
    case Format::kCsv:
      ((out = AppendCsv<I>(out, values[I], formulas)), ...);
      out = Append(out, "\r\n");
      break;
  }
  return out;
}

// Output made ahead. The columns between the VIN and the sequence hold rule texts that the
// decoder's combinations decide (DecodeCombinations): the year and make together, then the
// model, the body style, the engine and the plant, side by side in every format. Each combination's
// bytes in a format, labels, keys, quotes and separators included, are made once; a record
// is then the VIN, one copy per group and the sequence. Each copy takes the group's stride,
// the same for every record, so its loop is always predicted.
struct PieceGroup {
  std::size_t first;  // its columns in kRecordColumns
  std::size_t count;
  Combined kind;
};
constexpr std::array<PieceGroup, 5> kPieceGroups{{
    {1, 2, Combined::kYearAndMake},
    {3, 1, Combined::kModel},
    {4, 1, Combined::kBodyStyle},
    {5, 1, Combined::kEngine},
    {6, 1, Combined::kAssemblyPlant},
}};
static_assert(kRecordColumns[1].key == "modelYear" && kRecordColumns[2].key == "make" &&
                  kRecordColumns[3].key == "model" && kRecordColumns[4].key == "bodyStyle" &&
                  kRecordColumns[5].key == "engine" && kRecordColumns[6].key == "assemblyPlant",
              "the groups follow the record's columns");
constexpr std::size_t kPieceChunk = 16;

template <Format kFormat, std::size_t I>
[[gnu::always_inline]] inline char* AppendColumn(char* out, std::string_view value) {
  if constexpr (kFormat == Format::kText) {
    return AppendText<I>(out, value);
  } else if constexpr (kFormat == Format::kJson) {
    return AppendJson<I>(out, value);
  } else {
    // The rule texts' columns are never guarded; the VIN and the sequence are written apart.
    return AppendCsv<I>(out, value, CsvFormulas::kAsIs);
  }
}

template <Format kFormat, std::size_t kFirst, std::size_t... I>
char* AppendColumns(char* out, const Values& values, std::index_sequence<I...>) {
  ((out = AppendColumn<kFormat, kFirst + I>(out, values[kFirst + I])), ...);
  return out;
}

class ReadyPieces {
 public:
  template <Format kFormat>
  static const ReadyPieces& Of() {
    static const ReadyPieces pieces = Make<kFormat>();  // once per format, for every writer
    return pieces;
  }

  // Copies the piece of `combination` of group `g`, and returns the end of its bytes.
  [[gnu::always_inline]] char* Copy(std::size_t g, std::size_t combination, char* out) const {
    const Group& group = groups_[g];
    const char* in = group.bytes.data() + combination * group.stride;
    for (std::size_t at = 0; at < group.stride; at += kPieceChunk) {
      std::memcpy(out + at, in + at, kPieceChunk);
    }
    return out + group.sizes[combination];
  }

 private:
  struct Group {
    std::size_t stride = 0;
    std::vector<char> bytes;
    std::vector<std::uint8_t> sizes;
  };

  template <Format kFormat, std::size_t kGroup>
  void MakeGroup() {
    constexpr PieceGroup kPieces = kPieceGroups[kGroup];
    Group& group = groups_[kGroup];
    const std::size_t count = CombinationCount(kPieces.kind);
    std::vector<std::string> made;
    for (std::size_t c = 0; c < count; ++c) {
      const DecodedVehicle texts = CombinationTexts(kPieces.kind, c);
      const Values values = [&]<std::size_t... I>(std::index_sequence<I...>) {
        return Values{kRecordColumns[I].value({}, texts)...};
      }(std::make_index_sequence<kRecordColumns.size()>{});
      std::array<char, kRecordRoom> room;
      const char* end = AppendColumns<kFormat, kPieces.first>(
          room.data(), values, std::make_index_sequence<kPieces.count>{});
      made.emplace_back(room.data(), static_cast<std::size_t>(end - room.data()));
      group.stride = std::max(group.stride, made.back().size());
    }
    group.stride = (group.stride + kPieceChunk - 1) / kPieceChunk * kPieceChunk;
    group.bytes.assign(count * group.stride, '\0');
    for (std::size_t c = 0; c < count; ++c) {
      std::memcpy(group.bytes.data() + c * group.stride, made[c].data(), made[c].size());
      group.sizes.push_back(static_cast<std::uint8_t>(made[c].size()));
    }
  }

  template <Format kFormat>
  static ReadyPieces Make() {
    ReadyPieces pieces;
    [&]<std::size_t... G>(std::index_sequence<G...>) {
      (pieces.MakeGroup<kFormat, G>(), ...);
    }(std::make_index_sequence<kPieceGroups.size()>{});
    return pieces;
  }

  std::array<Group, kPieceGroups.size()> groups_;
};

// Every group's stride is at most a full column's worst in every format, which the room of a
// record allows for many times over.
static_assert(kRecordRoom >= 2 * kRecordColumns.size() * (32 + FieldText::kReadable));

// A record from the pieces: its VIN and sequence as AppendRecord writes them, the rest copied.
template <Format kFormat>
char* AppendReadyRecord(char* out, std::string_view vin, const DecodeCombinations& c,
                        const SequenceText& sequenceText, CsvFormulas formulas) {
  const ReadyPieces& pieces = ReadyPieces::Of<kFormat>();
  constexpr std::size_t kSequence = kRecordColumns.size() - 1;
  const std::string_view sequence = sequenceText.view();
  if constexpr (kFormat == Format::kCsv) {
    out = AppendCsv<0>(out, vin, formulas);
  } else {
    out = AppendColumn<kFormat, 0>(out, vin);
  }
  out = pieces.Copy(0, c.yearAndMake, out);
  out = pieces.Copy(1, c.model, out);
  out = pieces.Copy(2, c.bodyStyle, out);
  out = pieces.Copy(3, c.engine, out);
  out = pieces.Copy(4, c.assemblyPlant, out);
  if constexpr (kFormat == Format::kCsv) {
    out = AppendCsv<kSequence>(out, sequence, formulas);
    return Append(out, "\r\n");
  } else if constexpr (kFormat == Format::kJson) {
    return Append(AppendColumn<kFormat, kSequence>(out, sequence), kJsonEnd);
  } else {
    return AppendColumn<kFormat, kSequence>(out, sequence);
  }
}

// The same in the writer's format, chosen at run time.
[[gnu::always_inline]] inline char* AppendReadyRecord(Format format, CsvFormulas formulas,
                                                      char* out, std::string_view vin,
                                                      const DecodeCombinations& c,
                                                      const SequenceText& sequence) {
  switch (format) {
    case Format::kText: return AppendReadyRecord<Format::kText>(out, vin, c, sequence, formulas);
    case Format::kJson: return AppendReadyRecord<Format::kJson>(out, vin, c, sequence, formulas);
    case Format::kCsv: return AppendReadyRecord<Format::kCsv>(out, vin, c, sequence, formulas);
  }
  return out;
}

bool HasCombinations(const DecodedVehicle& vehicle) {
  const DecodeCombinations& c = vehicle.combinations;
  return c.yearAndMake != DecodeCombinations::kNone && c.model != DecodeCombinations::kNone &&
         c.bodyStyle != DecodeCombinations::kNone && c.engine != DecodeCombinations::kNone &&
         c.assemblyPlant != DecodeCombinations::kNone;
}

// Text with --explain: each decoded line with its explanation under it, indented to the values.
char* AppendExplanation(char* out, std::string_view explanation) {
  std::memset(out, ' ', kLabelWidth);
  out = AppendTextEscaped(out + kLabelWidth, explanation);
  *out = '\n';
  return out + 1;
}

template <std::size_t I>
[[gnu::always_inline]] inline char* AppendTextExplained(
    char* out, std::string_view value,
    const std::array<std::string, kRecordColumns.size() - 1>& explanation) {
  out = AppendText<I>(out, value);
  if constexpr (I > 0) out = AppendExplanation(out, explanation[I - 1]);
  return out;
}

template <std::size_t... I>
char* AppendTextRecordExplained(char* out, const Values& values,
                                const std::array<std::string, kRecordColumns.size() - 1>& why,
                                std::index_sequence<I...>) {
  ((out = AppendTextExplained<I>(out, values[I], why)), ...);
  return out;
}

// JSON's string contents for UTF-8 text from the input (a CSV cell): well-formed characters as
// they are, controls escaped, and a byte that begins no well-formed character as U+FFFD, so the
// output stays valid UTF-8. Returns how many bytes of `bytes` it took, at least `least` where
// there are as many (a character is never cut).
std::size_t AppendJsonUtf8(char*& out, std::string_view bytes, std::size_t least) {
  std::size_t taken = 0;
  while (taken < least && taken < bytes.size()) {
    const std::string_view rest = bytes.substr(taken);
    const auto byte = static_cast<unsigned char>(rest.front());
    if (byte < 0x80) {
      out = AppendJsonEscaped(out, rest.substr(0, 1));
      ++taken;
      continue;
    }
    const ShownPiece piece = ShowFirst(rest);
    if (piece.taken > 1) {
      out = Append(out, rest.substr(0, piece.taken));
      taken += piece.taken;
    } else if (const std::size_t c1 = C1ControlAt(rest); c1 != 0) {
      out = AppendHex(Append(out, "\\u00"), static_cast<unsigned char>(rest[c1 - 1]));
      taken += c1;
    } else {
      out = Append(out, "\xEF\xBF\xBD");
      ++taken;
    }
  }
  return taken;
}

// The same for text output: as a message shows an argument (ShownText).
std::size_t AppendTextUtf8(char*& out, std::string_view bytes, std::size_t least) {
  std::size_t taken = 0;
  while (taken < least && taken < bytes.size()) {
    const ShownPiece piece = ShowFirst(bytes.substr(taken));
    out = Append(out, piece.view());
    taken += piece.taken;
  }
  return taken;
}

constexpr std::size_t kSlice = 4096;  // input bytes escaped within one reservation
constexpr std::string_view kCheckOk = "ok";
// The check's own words hold semicolons and commas.
constexpr std::string_view kProblemSeparator = " | ";

std::string ProblemsText(const std::vector<std::string>& problems) {
  if (problems.empty()) return std::string(kCheckOk);
  std::string text;
  for (const std::string& problem : problems) {
    if (!text.empty()) text += kProblemSeparator;
    text += problem;
  }
  return text;
}

std::string Number(std::uint64_t n) {
  char digits[24];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

}  // namespace

std::optional<Format> ParseFormat(std::string_view name) {
  if (name == "text") return Format::kText;
  if (name == "json") return Format::kJson;
  if (name == "csv") return Format::kCsv;
  return std::nullopt;
}

void RecordWriter::Begin() {
  if (format_ != Format::kCsv) return;
  char* out = out_.Reserve(kRecordRoom);
  for (std::size_t i = 0; i < kRecordColumns.size(); ++i) {
    if (i > 0) *out++ = ',';
    out = Append(out, kRecordColumns[i].key);
  }
  out_.Commit(out);
  if (advice_.suggestion) Put(",suggestion,suggestionChanges");
  if (advice_.check) Put(",check");
  if (advice_.asRead) Put(advice_.check ? ",vinAsRead,checkAsRead" : ",vinAsRead");
  if (advice_.duplicateOf) Put(",duplicateOf");
  if (advice_.explanation) {
    for (std::size_t i = 1; i < kRecordColumns.size(); ++i) {
      Put(",");
      Put(kRecordColumns[i].key);
      Put("Explanation");
    }
  }
  Put("\r\n");
}

void RecordWriter::Begin(const InputRow& header) {
  inputColumns_ = std::max<std::size_t>(header.cells.size(), 1);
  inputLabels_.clear();
  inputKeys_.clear();
  for (std::size_t i = 0; i < header.cells.size(); ++i) {
    const std::string_view name = header.cells[i];
    const std::string number = Number(i + 1);
    inputLabels_.push_back(name.empty() ? "Column " + number + ":" : ShownText(name) + ":");
    // JSON keys one of a kind: an empty name, or one that an earlier cell has, gets the
    // column's number.
    std::string key;
    key.resize(6 * name.size() + 8);
    char* out = key.data();
    AppendJsonUtf8(out, name, name.size());
    key.resize(static_cast<std::size_t>(out - key.data()));
    if (key.empty()) key = "column " + number;
    if (std::find(inputKeys_.begin(), inputKeys_.end(), key) != inputKeys_.end()) {
      key += " (" + number + ")";
    }
    inputKeys_.push_back(std::move(key));
  }
  if (format_ != Format::kCsv) return;
  PutCsvCells(header);
  for (std::size_t i = header.cells.size(); i < inputColumns_; ++i) Put(",");
  Put(",");
  Begin();
}

// Inlined into both writers of a plain record, the run's hot path.
[[gnu::always_inline]] inline void RecordWriter::PutReadyRecord(
    std::string_view vin, const DecodeCombinations& combinations, const SequenceText& sequence) {
  char* out = out_.Reserve(kRecordRoom);
  if (format_ == Format::kText && !first_) *out++ = '\n';
  out_.Commit(AppendReadyRecord(format_, formulas_, out, vin, combinations, sequence));
}

void RecordWriter::Write(std::string_view vin, const DecodedVehicle& vehicle) {
  PutRecord(vin, vehicle, nullptr);
  first_ = false;
}

void RecordWriter::Write(std::string_view vin, const DecodedCombinations& decoded) {
  if (vin.size() > kMaxValue) vin = vin.substr(0, kMaxValue);  // entries are 24 at most
  PutReadyRecord(vin, decoded.combinations, decoded.sequence);
  first_ = false;
}

void RecordWriter::PutRecord(std::string_view vin, const DecodedVehicle& vehicle,
                             const RecordAdvice* advice) {
  if (vin.size() > kMaxValue) vin = vin.substr(0, kMaxValue);  // entries are 24 at most
  if (advice == nullptr && HasCombinations(vehicle)) {
    PutReadyRecord(vin, vehicle.combinations, vehicle.sequence);
    return;
  }
  const Values values = [&]<std::size_t... I>(std::index_sequence<I...>) {
    return Values{kRecordColumns[I].value(vin, vehicle)...};
  }(std::make_index_sequence<kRecordColumns.size()>{});
  constexpr auto kColumns = std::make_index_sequence<kRecordColumns.size()>{};
  if (advice == nullptr) {
    char* out = out_.Reserve(kRecordRoom);
    if (format_ == Format::kText && !first_) *out++ = '\n';
    out_.Commit(AppendRecord(format_, formulas_, out, values, kColumns));
    return;
  }
  // What follows the record's own columns goes after them: the record's ending is taken back
  // and written once they are.
  std::size_t room = kRecordRoom;
  for (const std::string& why : advice->explanation) room += kLabelWidth + 4 * why.size() + 1;
  char* const start = out_.Reserve(room);
  char* out = start;
  if (format_ == Format::kText && advice_.explanation) {
    out = AppendTextRecordExplained(out, values, advice->explanation, kColumns);
  } else {
    out = AppendRecord(format_, formulas_, out, values, kColumns);
  }
  if (format_ == Format::kJson) {
    out -= 2;  // "}\n", after the last value's quote
    if (inputColumns_ > 0) *start = ',';  // the record goes on after the input's columns
  } else if (format_ == Format::kCsv) {
    out -= 2;  // CR LF
  }
  out_.Commit(out);
}

void RecordWriter::Write(std::string_view vin, const DecodedVehicle& vehicle,
                         const RecordAdvice& advice, const InputRow* input) {
  if (format_ == Format::kText && !first_) Put("\n");
  if (input != nullptr) PutInput(*input);
  first_ = false;
  PutRecord(vin, vehicle, &advice);
  PutAdvice(advice);
  if (format_ == Format::kJson) Put("}\n");
  if (format_ == Format::kCsv) Put("\r\n");
}

void RecordWriter::WriteUndecoded(const InputRow& input) {
  if (format_ == Format::kText && !first_) Put("\n");
  first_ = false;
  PutInput(input);
  if (format_ == Format::kJson) Put("}\n");
  if (format_ == Format::kCsv) {
    PutEmptyColumns();
    Put("\r\n");
  }
}

void RecordWriter::Put(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t n = std::min(bytes.size(), kSlice);
    char* out = out_.Reserve(n);
    std::memcpy(out, bytes.data(), n);
    out_.Commit(out + n);
    bytes.remove_prefix(n);
  }
}

// A value from the entry (Windows-1252) or, with `utf8`, from a cell of the input, escaped as
// the format asks; in slices, as a cell may be of any length.
void RecordWriter::PutEscaped(std::string_view value, bool utf8) {
  while (!value.empty()) {
    char* out = out_.Reserve(6 * (kSlice + 4));
    std::size_t taken = std::min(value.size(), kSlice);
    if (utf8) {
      taken = format_ == Format::kJson ? AppendJsonUtf8(out, value, kSlice)
                                       : AppendTextUtf8(out, value, kSlice);
    } else if (format_ == Format::kJson) {
      out = AppendJsonEscaped(out, value.substr(0, taken));
    } else {
      out = AppendTextEscaped(out, value.substr(0, taken));
    }
    out_.Commit(out);
    value.remove_prefix(taken);
  }
}

// A CSV field of what the entry gave (a suggestion, the check's words): quoted as needed, and
// guarded where it would begin a formula, as the VIN is.
void RecordWriter::PutCsvField(std::string_view value) {
  char* out = out_.Reserve(3 * value.size() + 8);  // a byte's character: three bytes at most
  *out++ = ',';
  if (formulas_ == CsvFormulas::kGuarded && StartsFormula(value)) {
    out = AppendCsvGuarded(out, value);
  } else if (HasSpecial<CsvSpecial>(value)) {
    out = AppendCsvSpecial(out, value);
  } else {
    out = Append(out, value);
  }
  out_.Commit(out);
}

void RecordWriter::PutTextLine(std::string_view label, std::string_view value, bool utf8) {
  Put(label);
  if (!value.empty()) {
    Put(std::string(label.size() < kLabelWidth ? kLabelWidth - label.size() : 1, ' '));
    PutEscaped(value, utf8);
  }
  Put("\n");
}

// A check in text output: "ok", or each finding on a line of its own.
void RecordWriter::PutTextCheck(std::string_view label, const std::vector<std::string>& problems) {
  if (problems.empty()) PutTextLine(label, kCheckOk, false);
  for (std::size_t i = 0; i < problems.size(); ++i) {
    PutTextLine(i == 0 ? label : std::string_view(), problems[i], false);
  }
}

void RecordWriter::PutJsonKey(std::string_view key, bool first) {
  Put(first ? "\"" : ",\"");
  Put(key);
  Put("\":");
}

// A key and its value, text from the entry or the check.
void RecordWriter::PutJsonString(std::string_view key, std::string_view value) {
  PutJsonKey(key);
  Put("\"");
  PutEscaped(value, false);
  Put("\"");
}

void RecordWriter::PutInput(const InputRow& input) {
  const auto labelled = [&](std::size_t i) {
    return i < inputLabels_.size() ? std::string(inputLabels_[i])
                                   : "Column " + Number(i + 1) + ":";
  };
  switch (format_) {
    case Format::kText:
      for (std::size_t i = 0; i < input.cells.size(); ++i) {
        PutTextLine(labelled(i), input.cells[i], true);
      }
      break;
    case Format::kJson:
      Put("{\"input\":{");
      for (std::size_t i = 0; i < std::max(input.cells.size(), inputColumns_); ++i) {
        PutJsonKey(i < inputKeys_.size() ? std::string_view(inputKeys_[i])
                                         : std::string_view("column " + Number(i + 1)),
                   i == 0);
        Put("\"");
        if (i < input.cells.size()) PutEscaped(input.cells[i], true);
        Put("\"");
      }
      Put("}");
      break;
    case Format::kCsv:
      PutCsvCells(input);
      for (std::size_t i = input.cells.size(); i < inputColumns_; ++i) Put(",");
      Put(",");
      break;
  }
}

// A row of input's cells: their bytes as they came where that is safe, the row's as one piece
// where every cell is.
void RecordWriter::PutCsvCells(const InputRow& input) {
  const bool guarded = formulas_ == CsvFormulas::kGuarded;
  const bool broken = input.fault != CsvFault::kNone;
  if (!broken && !(guarded && std::any_of(input.cells.begin(), input.cells.end(),
                                          [](const std::string& cell) { return StartsFormula(cell); }))) {
    Put(input.bytes);
    return;
  }
  for (std::size_t i = 0; i < input.cells.size(); ++i) {
    const std::string_view cell = input.cells[i];
    const bool formula = guarded && StartsFormula(cell);
    if (!broken && !formula) {
      // As it came, its comma after it taken away.
      const std::size_t end = i + 1 < input.cells.size() ? input.cellStarts[i + 1] - 1 : input.bytes.size();
      if (i > 0) Put(",");
      Put(input.bytes.substr(input.cellStarts[i], end - input.cellStarts[i]));
      continue;
    }
    // A cell may be of any length: written in slices.
    const bool quoted = HasSpecial<CsvSpecial>(cell);
    Put(i > 0 ? "," : "");
    if (quoted) Put("\"");
    if (formula) Put("'");
    for (std::string_view rest = cell; !rest.empty(); rest.remove_prefix(std::min(rest.size(), kSlice))) {
      const std::string_view slice = rest.substr(0, kSlice);
      char* out = out_.Reserve(2 * slice.size());
      out_.Commit(quoted ? AppendCsvQuotedBytes(out, slice) : Append(out, slice));
    }
    if (quoted) Put("\"");
  }
}

void RecordWriter::PutEmptyColumns() {
  std::size_t columns = kRecordColumns.size();
  columns += 2 * advice_.suggestion + advice_.check + advice_.duplicateOf;
  if (advice_.asRead) columns += 1 + advice_.check;
  if (advice_.explanation) columns += kRecordColumns.size() - 1;
  Put(std::string(columns - 1, ','));
}

void RecordWriter::PutAdvice(const RecordAdvice& advice) {
  const std::string_view numbered = inputColumns_ > 0 ? "row " : "line ";
  switch (format_) {
    case Format::kText:
      if (advice_.suggestion && advice.suggestion) {
        PutTextLine("Did you mean:", *advice.suggestion, false);
        PutTextLine("Changes made:", advice.suggestionChanges, false);
      }
      if (advice_.check) PutTextCheck("Check:", advice.problems);
      if (advice_.asRead) {
        PutTextLine("VIN as read:", advice.vinAsRead, false);
        if (advice_.check) PutTextCheck("Check as read:", advice.problemsAsRead);
      }
      if (advice_.duplicateOf && advice.duplicateOf != 0) {
        PutTextLine("Duplicate of:", std::string(numbered) + Number(advice.duplicateOf), false);
      }
      break;
    case Format::kJson:
      if (advice_.suggestion) {
        if (advice.suggestion) {
          PutJsonString("suggestion", *advice.suggestion);
          PutJsonString("suggestionChanges", advice.suggestionChanges);
        } else {
          PutJsonKey("suggestion");
          Put("null");
          PutJsonKey("suggestionChanges");
          Put("null");
        }
      }
      if (advice_.check) PutJsonString("check", ProblemsText(advice.problems));
      if (advice_.asRead) {
        PutJsonString("vinAsRead", advice.vinAsRead);
        if (advice_.check) PutJsonString("checkAsRead", ProblemsText(advice.problemsAsRead));
      }
      if (advice_.duplicateOf) {
        PutJsonKey("duplicateOf");
        Put(advice.duplicateOf != 0 ? Number(advice.duplicateOf) : "null");
      }
      if (advice_.explanation) {
        PutJsonKey("explanation");
        Put("{");
        for (std::size_t i = 0; i < advice.explanation.size(); ++i) {
          PutJsonKey(kRecordColumns[i + 1].key, i == 0);
          Put("\"");
          PutEscaped(advice.explanation[i], false);
          Put("\"");
        }
        Put("}");
      }
      break;
    case Format::kCsv:
      if (advice_.suggestion) {
        PutCsvField(advice.suggestion.value_or(std::string()));
        PutCsvField(advice.suggestion ? advice.suggestionChanges : std::string());
      }
      if (advice_.check) PutCsvField(ProblemsText(advice.problems));
      if (advice_.asRead) {
        PutCsvField(advice.vinAsRead);
        if (advice_.check) PutCsvField(ProblemsText(advice.problemsAsRead));
      }
      if (advice_.duplicateOf) {
        PutCsvField(advice.duplicateOf != 0 ? Number(advice.duplicateOf) : std::string());
      }
      if (advice_.explanation) {
        for (const std::string& why : advice.explanation) PutCsvField(why);
      }
      break;
  }
}

}  // namespace fendral::lists
