#include "record_writer.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace fendral::cli {
namespace {

// The VIN and the seven fields in the window's order, with the names each format shows.
struct Column {
  std::string_view label;  // text
  std::string_view key;    // JSON and CSV
};
constexpr std::array<Column, 8> kColumns{{
    {"VIN:", "vin"},
    {"Model year:", "modelYear"},
    {"Make:", "make"},
    {"Model:", "model"},
    {"Body style:", "bodyStyle"},
    {"Engine:", "engine"},
    {"Assembly plant:", "assemblyPlant"},
    {"Sequence:", "sequence"},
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

// Bytes a JSON string can't hold as they are: quote, backslash, controls and DEL, and every
// byte of 0x80 and above, which is no UTF-8 on its own.
constexpr std::array<bool, 256> kJsonNeedsEscape = [] {
  std::array<bool, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    table[byte] = byte < 0x20 || byte >= 0x7F || byte == '"' || byte == '\\';
  }
  return table;
}();

// The index of the first byte from `from` on that needs escaping, or the value's size.
// Written by hand for speed, eight bytes at a time: plain bytes are nearly all of the output,
// and a byte-by-byte scan was most of the run time of a large JSON run.
std::size_t SkipJsonPlain(std::string_view value, std::size_t from) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  const auto hasByteBelow = [](std::uint64_t w, std::uint64_t n) {
    return (w - kOnes * n) & ~w & kHighs;
  };
  const auto hasByte = [&](std::uint64_t w, std::uint64_t b) {
    return hasByteBelow(w ^ (kOnes * b), 1);
  };
  std::size_t i = from;
  for (; i + 8 <= value.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, value.data() + i, sizeof w);
    if (((w & kHighs) | hasByteBelow(w, 0x20) | hasByte(w, 0x7F) | hasByte(w, '"') |
         hasByte(w, '\\')) != 0) {
      break;
    }
  }
  for (; i < value.size(); ++i) {
    if (kJsonNeedsEscape[static_cast<unsigned char>(value[i])]) break;
  }
  return i;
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
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    if (i > 0) out_.Put(',');
    out_.Write(kColumns[i].key);
  }
  out_.Write("\r\n");
}

void RecordWriter::Write(std::string_view vin, const DecodedVehicle& vehicle) {
  switch (format_) {
    case Format::kText: WriteText(vin, vehicle); break;
    case Format::kJson: WriteJson(vin, vehicle); break;
    case Format::kCsv: WriteCsv(vin, vehicle); break;
  }
  first_ = false;
}

void RecordWriter::WriteText(std::string_view vin, const DecodedVehicle& vehicle) {
  if (!first_) out_.Put('\n');
  const auto values = Values(vin, vehicle);
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    out_.Write(kColumns[i].label);
    if (!values[i].empty()) {
      for (std::size_t pad = kColumns[i].label.size(); pad < kLabelWidth; ++pad) out_.Put(' ');
      TextValue(values[i]);
    }
    out_.Put('\n');
  }
}

void RecordWriter::WriteJson(std::string_view vin, const DecodedVehicle& vehicle) {
  const auto values = Values(vin, vehicle);
  out_.Put('{');
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    if (i > 0) out_.Put(',');
    out_.Put('"');
    out_.Write(kColumns[i].key);
    out_.Write("\":");
    JsonString(values[i]);
  }
  out_.Write("}\n");
}

void RecordWriter::WriteCsv(std::string_view vin, const DecodedVehicle& vehicle) {
  const auto values = Values(vin, vehicle);
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    if (i > 0) out_.Put(',');
    CsvField(values[i]);
  }
  out_.Write("\r\n");
}

// Nothing from the input reaches a terminal raw: a control byte could move the cursor or
// retitle the window. A backslash is doubled so the escapes read back unambiguously.
void RecordWriter::TextValue(std::string_view value) {
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      out_.Write("\\\\");
    } else if (byte >= 0x20 && byte < 0x7F) {
      out_.Put(c);
    } else {
      out_.Write("\\x");
      out_.Put(kHexDigits[byte >> 4]);
      out_.Put(kHexDigits[byte & 0xF]);
    }
  }
}

void RecordWriter::JsonString(std::string_view value) {
  out_.Put('"');
  // Runs of bytes that stand as they are go out in one piece: most values are all such bytes.
  std::size_t runStart = 0;
  for (std::size_t i = SkipJsonPlain(value, 0); i < value.size(); i = SkipJsonPlain(value, i + 1)) {
    const auto byte = static_cast<unsigned char>(value[i]);
    out_.Write(value.substr(runStart, i - runStart));
    runStart = i + 1;
    if (byte == '"' || byte == '\\') {
      out_.Put('\\');
      out_.Put(static_cast<char>(byte));
    } else if (byte >= 0x80) {
      // The byte read as Latin-1: its code point in UTF-8.
      out_.Put(static_cast<char>(0xC0 | (byte >> 6)));
      out_.Put(static_cast<char>(0x80 | (byte & 0x3F)));
    } else {
      out_.Write("\\u00");
      out_.Put(kHexDigits[byte >> 4]);
      out_.Put(kHexDigits[byte & 0xF]);
    }
  }
  out_.Write(value.substr(runStart));
  out_.Put('"');
}

void RecordWriter::CsvField(std::string_view value) {
  if (value.find_first_of(",\"\r\n") == std::string_view::npos) {
    out_.Write(value);
    return;
  }
  out_.Put('"');
  for (const char c : value) {
    if (c == '"') out_.Put('"');
    out_.Put(c);
  }
  out_.Put('"');
}

}  // namespace fendral::cli
