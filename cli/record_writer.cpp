#include "record_writer.h"

#include "short_copy.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fendral::cli {
namespace {

// Records are formatted straight into the output buffer: every value is at most 49 bytes, so
// one reservation covers a whole record however its bytes escape (six bytes each at most).
constexpr std::size_t kMaxValue = FieldText::kMaxLength;
constexpr std::size_t kRecordRoom = 8 * (24 + 6 * kMaxValue);

// The VIN and the seven fields in the window's order, with the names each format shows.
struct Column {
  std::string_view label;       // text
  std::string_view key;         // CSV header
  std::string_view jsonPrefix;  // what comes before the value in a JSON object
};
constexpr std::array<Column, 8> kColumns{{
    {"VIN:", "vin", R"({"vin":)"},
    {"Model year:", "modelYear", R"(,"modelYear":)"},
    {"Make:", "make", R"(,"make":)"},
    {"Model:", "model", R"(,"model":)"},
    {"Body style:", "bodyStyle", R"(,"bodyStyle":)"},
    {"Engine:", "engine", R"(,"engine":)"},
    {"Assembly plant:", "assemblyPlant", R"(,"assemblyPlant":)"},
    {"Sequence:", "sequence", R"(,"sequence":)"},
}};
constexpr std::size_t kLabelWidth = 16;  // the longest label and a blank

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

constexpr char kHexDigits[] = "0123456789ABCDEF";

[[gnu::always_inline]] inline char* Append(char* out, std::string_view text) {
  CopyShort(out, text.data(), text.size());
  return out + text.size();
}

char* AppendHex(char* out, unsigned char byte) {
  *out++ = kHexDigits[byte >> 4];
  *out++ = kHexDigits[byte & 0xF];
  return out;
}

// Whether `value` is all bytes that a JSON string holds as they are: no quote, backslash,
// control, DEL or byte of 0x80 and above. Written by hand for speed: plain values are nearly all
// of a large run's output, and a byte-by-byte scan of them took most of its time. Sixteen bytes
// at a time with SSE2 where there is SSE2, else eight at a time in a 64-bit word; shorter
// values and the last part of longer ones are read as overlapping words, never past the end.
#if defined(__SSE2__)
bool HasJsonSpecial(__m128i bytes) {
  // A signed compare with 0x20 takes the controls and, as negatives, every byte from 0x80 on.
  const __m128i special =
      _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)),
                                _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F))),
                   _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))));
  return _mm_movemask_epi8(special) != 0;
}
#else
bool HasJsonSpecial(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  const auto hasByteBelow = [](std::uint64_t x, std::uint64_t n) {
    return (x - kOnes * n) & ~x & kHighs;
  };
  const auto hasByte = [&](std::uint64_t x, std::uint64_t b) {
    return hasByteBelow(x ^ (kOnes * b), 1);
  };
  return ((w & kHighs) | hasByteBelow(w, 0x20) | hasByte(w, 0x7F) | hasByte(w, '"') |
          hasByte(w, '\\')) != 0;
}
#endif

template <typename Word>
Word Load(const char* at) {
  Word word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

bool IsJsonPlain(std::string_view value) {
  const char* in = value.data();
  const std::size_t n = value.size();
  if (n < 4) {
    for (const char c : value) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte >= 0x7F || byte == '"' || byte == '\\') return false;
    }
    return true;
  }
#if defined(__SSE2__)
  if (n < 8) {
    return !HasJsonSpecial(_mm_set_epi32(0, 0, static_cast<int>(Load<std::uint32_t>(in + n - 4)),
                                         static_cast<int>(Load<std::uint32_t>(in))));
  }
  if (n < 16) {
    return !HasJsonSpecial(_mm_set_epi64x(static_cast<long long>(Load<std::uint64_t>(in + n - 8)),
                                          static_cast<long long>(Load<std::uint64_t>(in))));
  }
  for (std::size_t i = 0; i + 16 < n; i += 16) {
    if (HasJsonSpecial(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)))) return false;
  }
  return !HasJsonSpecial(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + n - 16)));
#else
  if (n < 8) {
    return !HasJsonSpecial(Load<std::uint32_t>(in) |
                           (std::uint64_t{Load<std::uint32_t>(in + n - 4)} << 32));
  }
  for (std::size_t i = 0; i + 8 < n; i += 8) {
    if (HasJsonSpecial(Load<std::uint64_t>(in + i))) return false;
  }
  return !HasJsonSpecial(Load<std::uint64_t>(in + n - 8));
#endif
}

char* AppendJsonString(char* out, std::string_view value) {
  *out++ = '"';
  if (IsJsonPlain(value)) {
    out = Append(out, value);
  } else {
    for (const char c : value) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte == '"' || byte == '\\') {
        *out++ = '\\';
        *out++ = c;
      } else if (byte >= 0x80) {
        // The byte read as Latin-1: its code point in UTF-8.
        *out++ = static_cast<char>(0xC0 | (byte >> 6));
        *out++ = static_cast<char>(0x80 | (byte & 0x3F));
      } else if (byte < 0x20 || byte == 0x7F) {
        out = AppendHex(Append(out, "\\u00"), byte);
      } else {
        *out++ = c;
      }
    }
  }
  *out++ = '"';
  return out;
}

// Nothing from the input reaches a terminal raw: a control byte could move the cursor or
// retitle the window. A backslash is doubled so the escapes read back unambiguously.
char* AppendTextValue(char* out, std::string_view value) {
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      out = Append(out, "\\\\");
    } else if (byte >= 0x20 && byte < 0x7F) {
      *out++ = c;
    } else {
      out = AppendHex(Append(out, "\\x"), byte);
    }
  }
  return out;
}

char* AppendCsvField(char* out, std::string_view value) {
  if (value.find_first_of(",\"\r\n") == std::string_view::npos) return Append(out, value);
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

void RecordWriter::Write(std::string_view vin, const DecodedVehicle& vehicle) {
  if (vin.size() > kMaxValue) vin = vin.substr(0, kMaxValue);  // entries are 24 at most
  const auto values = Values(vin, vehicle);
  char* out = out_.Reserve(kRecordRoom);
  switch (format_) {
    case Format::kText:
      if (!first_) *out++ = '\n';
      for (std::size_t i = 0; i < kColumns.size(); ++i) {
        out = Append(out, kColumns[i].label);
        if (!values[i].empty()) {
          for (std::size_t pad = kColumns[i].label.size(); pad < kLabelWidth; ++pad) *out++ = ' ';
          out = AppendTextValue(out, values[i]);
        }
        *out++ = '\n';
      }
      break;
    case Format::kJson:
      for (std::size_t i = 0; i < kColumns.size(); ++i) {
        out = AppendJsonString(Append(out, kColumns[i].jsonPrefix), values[i]);
      }
      out = Append(out, "}\n");
      break;
    case Format::kCsv:
      for (std::size_t i = 0; i < kColumns.size(); ++i) {
        if (i > 0) *out++ = ',';
        out = AppendCsvField(out, values[i]);
      }
      out = Append(out, "\r\n");
      break;
  }
  out_.Commit(out);
  first_ = false;
}

}  // namespace fendral::cli
