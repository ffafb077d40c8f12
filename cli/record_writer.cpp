#include "record_writer.h"

#include "short_copy.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fendral::cli {
namespace {

// Records are formatted straight into the output buffer. Written by hand for speed: a large run
// is little more than this, so each record is a few fixed-size copies of ready-made fragments
// and of its texts, with a vector check deciding whether a value needs any escaping at all.
//
// Only the VIN and the sequence carry bytes of the input. Every other value is a rule text, and
// no rule text holds a byte that any format escapes (tests/record_writer_test.cpp checks every
// text the rules give), so those are copied as they are; CSV still quotes one with a comma.

// Every value is at most 49 bytes, so one reservation covers a whole record however its bytes
// escape (six bytes each at most), with room for the fragments' fixed-size copies to run over.
constexpr std::size_t kMaxValue = FieldText::kMaxLength;
constexpr std::size_t kRecordRoom = 8 * (24 + 6 * kMaxValue) + 64;

// A constant text padded to 32 bytes, written with one fixed-size copy: what follows it
// overwrites the padding.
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

// The VIN and the seven fields in the window's order, with the names each format shows.
struct Column {
  std::string_view label;   // text
  std::string_view key;     // CSV header
  bool fromInput;           // a value holding the input's own bytes, escaped where needed
};
constexpr std::array<Column, 8> kColumns{{
    {"VIN:", "vin", true},
    {"Model year:", "modelYear", false},
    {"Make:", "make", false},
    {"Model:", "model", false},
    {"Body style:", "bodyStyle", false},
    {"Engine:", "engine", false},
    {"Assembly plant:", "assemblyPlant", false},
    {"Sequence:", "sequence", true},
}};
constexpr std::size_t kLabelWidth = 16;  // the longest label and a blank

// Text: each label padded to the width; an empty value shows the label alone.
constexpr auto kTextLabels = [] {
  std::array<Fragment, kColumns.size()> labels{};
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    labels[i] = Fragment(kColumns[i].label);
    for (std::size_t pad = kColumns[i].label.size(); pad < kLabelWidth; ++pad) {
      labels[i].bytes[pad] = ' ';
    }
  }
  return labels;
}();

// JSON: what stands before each value, the previous value's closing quote included, and after
// the last.
constexpr auto kJsonBefore = [] {
  std::array<Fragment, kColumns.size()> before{};
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    const std::string_view lead = i == 0 ? R"({")" : R"(",")";
    const std::string_view key = kColumns[i].key;
    std::size_t at = 0;
    for (const char c : lead) before[i].bytes[at++] = c;
    for (const char c : key) before[i].bytes[at++] = c;
    before[i].bytes[at++] = '"';
    before[i].bytes[at++] = ':';
    before[i].bytes[at++] = '"';
    before[i].size = at;
  }
  return before;
}();
constexpr Fragment kJsonEnd(R"("})" "\n");

static_assert(kJsonBefore[6].size <= 32 && kTextLabels[6].size == 15);

std::array<std::string_view, 8> Values(std::string_view vin, const DecodedVehicle& v) {
  return {vin,
          v.modelYear.view(),
          v.make.view(),
          v.model.view(),
          v.bodyStyle.view(),
          v.engine.view(),
          v.assemblyPlant.view(),
          v.sequence.view()};
}

// The bytes each format treats specially: JSON escapes quote, backslash, controls, DEL and
// every byte from 0x80 on (as Latin-1 in UTF-8); text escapes the same but the quote; CSV quotes
// a field holding a comma, a quote, CR or LF.
constexpr bool IsJsonSpecial(unsigned char b) {
  return b < 0x20 || b >= 0x7F || b == '"' || b == '\\';
}
constexpr bool IsTextSpecial(unsigned char b) { return b < 0x20 || b >= 0x7F || b == '\\'; }
constexpr bool IsCsvSpecial(unsigned char b) {
  return b == ',' || b == '"' || b == '\r' || b == '\n';
}

#if defined(__SSE2__)
// The same sets sixteen bytes at a time; a signed compare with 0x20 takes the controls and, as
// negatives, every byte from 0x80 on.
__m128i TextSpecialLanes(__m128i bytes) {
  return _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)),
                                   _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F))),
                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')));
}
__m128i JsonSpecialLanes(__m128i bytes) {
  return _mm_or_si128(TextSpecialLanes(bytes), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')));
}
__m128i CsvSpecialLanes(__m128i bytes) {
  return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')),
                                   _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))),
                      _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                                   _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
}

template <typename Word>
Word Load(const char* at) {
  Word word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Whether any byte of `value` is one that `lanes` marks. Written by hand for speed: a call of a
// library scan per value cost more than the rest of the record. A value is read as one or two
// overlapping loads (its own bytes repeated fill the lanes), never past its end.
template <__m128i (*kLanes)(__m128i)>
bool HasSpecial(std::string_view value) {
  const char* in = value.data();
  const std::size_t n = value.size();
  __m128i bytes;
  if (n >= 16) {
    for (std::size_t i = 0; i + 16 < n; i += 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
      if (_mm_movemask_epi8(kLanes(block)) != 0) return true;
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
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(in[i]); };
    bytes = _mm_set1_epi32(static_cast<int>(at(0) | at(n / 2) << 8 | at(n - 1) << 16 |
                                            std::uint32_t{at(0)} << 24));
  } else {
    return false;
  }
  return _mm_movemask_epi8(kLanes(bytes)) != 0;
}

bool NeedsJsonEscape(std::string_view value) { return HasSpecial<JsonSpecialLanes>(value); }
bool NeedsTextEscape(std::string_view value) { return HasSpecial<TextSpecialLanes>(value); }
bool NeedsCsvQuotes(std::string_view value) { return HasSpecial<CsvSpecialLanes>(value); }
#else
template <bool (*kIsSpecial)(unsigned char)>
bool HasSpecial(std::string_view value) {
  for (const char c : value) {
    if (kIsSpecial(static_cast<unsigned char>(c))) return true;
  }
  return false;
}
bool NeedsJsonEscape(std::string_view value) { return HasSpecial<IsJsonSpecial>(value); }
bool NeedsTextEscape(std::string_view value) { return HasSpecial<IsTextSpecial>(value); }
bool NeedsCsvQuotes(std::string_view value) { return HasSpecial<IsCsvSpecial>(value); }
#endif

constexpr char kHexDigits[] = "0123456789ABCDEF";

char* AppendHex(char* out, unsigned char byte) {
  *out++ = kHexDigits[byte >> 4];
  *out++ = kHexDigits[byte & 0xF];
  return out;
}

// A JSON string's contents, between its quotes.
char* AppendJsonEscaped(char* out, std::string_view value) {
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (!IsJsonSpecial(byte)) {
      *out++ = c;
    } else if (byte == '"' || byte == '\\') {
      *out++ = '\\';
      *out++ = c;
    } else if (byte >= 0x80) {
      // The byte read as Latin-1: its code point in UTF-8.
      *out++ = static_cast<char>(0xC0 | (byte >> 6));
      *out++ = static_cast<char>(0x80 | (byte & 0x3F));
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
    } else if (!IsTextSpecial(byte)) {
      *out++ = c;
    } else {
      out = AppendHex(Append(out, "\\x"), byte);
    }
  }
  return out;
}

char* AppendCsvQuoted(char* out, std::string_view value) {
  *out++ = '"';
  for (const char c : value) {
    if (c == '"') *out++ = '"';
    *out++ = c;
  }
  *out++ = '"';
  return out;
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
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    if (i > 0) *out++ = ',';
    out = Append(out, kColumns[i].key);
  }
  out_.Commit(Append(out, "\r\n"));
}

namespace {

// A rule text is copied as 32 bytes whatever its length where 32 bytes from its start may be
// read: a copy of one fixed size, where a copy as long as the text branched on lengths that vary
// at random from record to record, which cost more than all the rest. What the copy brings
// past the text's end is overwritten by what follows it. The bytes may be read where the field
// type promises them (FieldText::kReadable) or where the text lies inside the record with 32 of
// the record's bytes from its start; elsewhere (a longer text) it is copied as it is long.
constexpr std::size_t kFixedCopy = 32;

template <typename Text>
constexpr bool PromisesFixedCopy() {
  if constexpr (requires { Text::kReadable; }) return Text::kReadable >= kFixedCopy;
  return false;
}

class RecordBytes {
 public:
  explicit RecordBytes(const DecodedVehicle& vehicle)
      : begin_(reinterpret_cast<std::uintptr_t>(&vehicle)), end_(begin_ + sizeof vehicle) {}

  bool HoldsFixedCopyOf(std::string_view text) const {
    if (text.size() > kFixedCopy) return false;
    if constexpr (PromisesFixedCopy<FieldText>()) return true;
    const auto at = reinterpret_cast<std::uintptr_t>(text.data());
    return at >= begin_ && end_ - at >= kFixedCopy;
  }

 private:
  std::uintptr_t begin_, end_;
};

[[gnu::always_inline]] inline char* AppendRuleText(char* out, std::string_view text,
                                                   const RecordBytes& record) {
  if (!record.HoldsFixedCopyOf(text)) return Append(out, text);
  std::memcpy(out, text.data(), kFixedCopy);
  return out + text.size();
}

// Whether a rule text that the record holds as above has a comma, with no branch on its length.
bool HasCommaInFixedCopy(std::string_view text) {
#if defined(__SSE2__)
  const auto commas = [&](std::size_t at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    return static_cast<std::uint64_t>(
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')))));
  };
  const std::uint64_t inText = (std::uint64_t{1} << text.size()) - 1;
  return ((commas(0) | commas(16) << 16) & inText) != 0;
#else
  return text.find(',') != std::string_view::npos;
#endif
}

// One value in each format, for column I; instantiated per column so that its fragments' sizes
// and whether it holds input are constants.
template <std::size_t I>
[[gnu::always_inline]] inline char* AppendText(char* out, std::string_view value,
                                               const RecordBytes& record) {
  std::memcpy(out, kTextLabels[I].bytes.data(), kLabelWidth);
  out += value.empty() ? kColumns[I].label.size() : kLabelWidth;
  if (!kColumns[I].fromInput) {
    out = AppendRuleText(out, value, record);
  } else if (NeedsTextEscape(value)) {
    out = AppendTextEscaped(out, value);
  } else {
    out = Append(out, value);
  }
  *out = '\n';
  return out + 1;
}

template <std::size_t I>
[[gnu::always_inline]] inline char* AppendJson(char* out, std::string_view value,
                                               const RecordBytes& record) {
  out = Append(out, kJsonBefore[I]);
  if (!kColumns[I].fromInput) return AppendRuleText(out, value, record);
  return NeedsJsonEscape(value) ? AppendJsonEscaped(out, value) : Append(out, value);
}

template <std::size_t I>
[[gnu::always_inline]] inline char* AppendCsv(char* out, std::string_view value,
                                              const RecordBytes& record) {
  if (I > 0) *out++ = ',';
  if (kColumns[I].fromInput || !record.HoldsFixedCopyOf(value)) {
    return NeedsCsvQuotes(value) ? AppendCsvQuoted(out, value) : Append(out, value);
  }
  // A rule text holds no quote to double: quotes around it where it has a comma, else none.
  const std::size_t quoted = HasCommaInFixedCopy(value) ? 1 : 0;
  *out = '"';
  out = AppendRuleText(out + quoted, value, record);
  *out = '"';
  return out + quoted;
}

template <std::size_t... I>
char* AppendRecord(Format format, char* out, const std::array<std::string_view, 8>& values,
                   const RecordBytes& record, std::index_sequence<I...>) {
  switch (format) {
    case Format::kText: ((out = AppendText<I>(out, values[I], record)), ...); break;
    case Format::kJson:
      ((out = AppendJson<I>(out, values[I], record)), ...);
      out = Append(out, kJsonEnd);
      break;
    case Format::kCsv:
      ((out = AppendCsv<I>(out, values[I], record)), ...);
      out = Append(out, "\r\n");
      break;
  }
  return out;
}

}  // namespace

void RecordWriter::Write(std::string_view vin, const DecodedVehicle& vehicle) {
  if (vin.size() > kMaxValue) vin = vin.substr(0, kMaxValue);  // entries are 24 at most
  char* out = out_.Reserve(kRecordRoom);
  if (format_ == Format::kText && !first_) *out++ = '\n';
  out_.Commit(AppendRecord(format_, out, Values(vin, vehicle), RecordBytes(vehicle),
                           std::make_index_sequence<kColumns.size()>{}));
  first_ = false;
}

}  // namespace fendral::cli
