// The checks that output_format_fuzzer makes of each output: readers of our own that give back
// every value, written from the formats' standards (RFC 8259 for JSON, RFC 4180 for CSV, both
// strict) and from vindecode's help for text. None of this is under test, so none of it is
// instrumented for coverage (coverage_ignorelist.txt): instrumented, a JSON library made nearly
// all the target's coverage and much of its time.
#include "output_checks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "shown_text.h"
#include "windows1252.h"
namespace fendral::fuzz {
namespace {

using fendral::ShownText;

// Every format writes a value's Windows-1252 bytes as the characters they stand for, in UTF-8
// (RFC 3629). One well-formed sequence of two to four bytes at `at`, its code point, and `at`
// moved past it; false where none begins there.
bool ReadUtf8(std::string_view text, std::size_t& at, std::uint32_t& codePoint) {
  const auto byte = [&](std::size_t i) -> unsigned { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(at);
  std::size_t length = 0;
  unsigned low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  if (length == 0 || text.size() - at < length || byte(at + 1) < low || byte(at + 1) > high) {
    return false;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return false;
    codePoint = codePoint << 6 | (byte(at + i) & 0x3F);
  }
  at += length;
  return true;
}

// The Windows-1252 byte of a character read back, appended to `out`; false where the character
// has none, which no value's byte stands for.
bool AppendWindows1252(std::uint32_t codePoint, std::string& out) {
  const char byte = platform::core::Windows1252Of(codePoint);
  if (byte == '?' && codePoint != '?') return false;
  out += byte;
  return true;
}

// A CSV field's UTF-8 as the Windows-1252 bytes it was written from.
bool Windows1252OfUtf8(std::string_view utf8, std::string& bytes) {
  bytes.clear();
  for (std::size_t at = 0; at < utf8.size();) {
    std::uint32_t codePoint = static_cast<unsigned char>(utf8[at]);
    if (codePoint < 0x80) {
      ++at;
    } else if (!ReadUtf8(utf8, at, codePoint)) {
      return false;
    }
    if (!AppendWindows1252(codePoint, bytes)) return false;
  }
  return true;
}

// The JSON keys and CSV header names, in the columns' order.
constexpr std::array<std::string_view, 8> kKeys = {
    "vin", "modelYear", "make", "model", "bodyStyle", "engine", "assemblyPlant", "sequence"};

// A strict reader of one JSON text that must be an object of exactly eight string members, the
// keys above in order, with any whitespace the grammar allows between tokens.
class JsonRecordReader {
 public:
  explicit JsonRecordReader(std::string_view text) : text_(text) {}

  // Whether the text is such a record; `values` then hold its values' code points, each as
  // the byte of its number.
  bool Read(RecordValues& values) {
    if (!Take('{')) return false;
    for (std::size_t member = 0; member < values.size(); ++member) {
      std::string key;
      values[member].clear();
      if ((member > 0 && !Take(',')) || !String(key) || key != kKeys[member] || !Take(':') ||
          !String(values[member])) {
        return false;
      }
    }
    if (!Take('}')) return false;
    SkipWhitespace();
    return at_ == text_.size();
  }

 private:
  void SkipWhitespace() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' ||
                                  text_[at_] == '\r')) {
      ++at_;
    }
  }

  bool Take(char c) {
    SkipWhitespace();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }

  unsigned Byte(std::size_t i) const { return static_cast<unsigned char>(text_[i]); }

  // Four hex digits of a \u escape.
  bool Hex4(std::uint32_t& value) {
    if (text_.size() - at_ < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return false;
      value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return true;
  }

  // A string, its characters appended to `out` as their Windows-1252 bytes; one with no such
  // byte fails, since vindecode writes each byte of a value as the character it stands for.
  bool String(std::string& out) {
    if (!Take('"')) return false;
    for (;;) {
      if (at_ >= text_.size()) return false;
      const unsigned c = Byte(at_);
      std::uint32_t codePoint = c;
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        if (++at_ >= text_.size()) return false;
        const char escaped = text_[at_++];
        switch (escaped) {
          case '"': case '\\': case '/': codePoint = static_cast<unsigned char>(escaped); break;
          case 'b': codePoint = '\b'; break;
          case 'f': codePoint = '\f'; break;
          case 'n': codePoint = '\n'; break;
          case 'r': codePoint = '\r'; break;
          case 't': codePoint = '\t'; break;
          case 'u': {
            if (!Hex4(codePoint)) return false;
            if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) return false;  // a lone low half
            if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
              std::uint32_t low = 0;
              if (text_.substr(at_, 2) != "\\u") return false;  // a high half needs its low one
              at_ += 2;
              if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
              codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
            }
            break;
          }
          default: return false;
        }
      } else if (c >= 0x80) {
        if (!ReadUtf8(text_, at_, codePoint)) return false;
      } else {
        ++at_;
      }
      if (!AppendWindows1252(codePoint, out)) return false;
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

[[noreturn]] void Fail(const char* format, const std::string& what) {
  std::fprintf(stderr, "output_format_fuzzer: %s: %s\n", format, what.c_str());
  std::abort();
}

// Each value of a record read back against the record's own.
void Compare(const char* format, std::size_t record, const RecordValues& got,
             const RecordValues& want) {
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i] == want[i]) continue;
    Fail(format, "record " + std::to_string(record + 1) + " of VIN \"" + ShownText(want[0]) +
                     "\": " + std::string(kKeys[i]) + " reads \"" + ShownText(got[i]) +
                     "\", not \"" + ShownText(want[i]) + '"');
  }
}

// A strict RFC 4180 reader: a quote only opens a field, a quote inside a quoted field is
// doubled, and an unquoted field holds no quote, CR or LF; every row ends in CR LF. The rows
// and their fields, or nothing where the text breaks a rule.
bool ReadCsv(std::string_view text, std::vector<std::vector<std::string>>& rows) {
  rows.clear();
  std::vector<std::string> row(1);
  bool quoted = false;
  bool fieldStart = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') {
        row.back() += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        row.back() += text[++i];
      } else {
        quoted = false;
        if (i + 1 < text.size() && text[i + 1] != ',' && text[i + 1] != '\r') return false;
      }
      continue;
    }
    if (c == '"') {
      if (!fieldStart) return false;
      quoted = true;
    } else if (c == ',') {
      row.emplace_back();
      fieldStart = true;
      continue;
    } else if (c == '\r') {
      if (i + 1 >= text.size() || text[i + 1] != '\n') return false;
      ++i;
      rows.push_back(std::move(row));
      row.assign(1, {});
      fieldStart = true;
      continue;
    } else if (c == '\n') {
      return false;
    } else {
      row.back() += c;
    }
    fieldStart = false;
  }
  // Nothing follows the last CR LF.
  return !quoted && fieldStart && row.size() == 1 && row[0].empty();
}

// Text: each value on a line of its own after its label, padded with blanks to 16 columns, or
// the label alone where the value is empty; a blank line between records. A value shows its
// bytes from a blank to a tilde as they are but the backslash, which is doubled, every other
// byte's character in UTF-8, and a byte that stands for a control character (C0, DEL, and the
// C1 controls that the five bytes naming no character stand for) as \xHH.
constexpr std::array<std::string_view, 8> kLabels = {
    "VIN:", "Model year:", "Make:", "Model:", "Body style:", "Engine:", "Assembly plant:",
    "Sequence:"};
constexpr std::size_t kLabelWidth = 16;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One line's value after `label`, its escapes undone; false where the line is not so made.
bool ReadTextLine(std::string_view line, std::string_view label, std::string& value) {
  value.clear();
  if (line.substr(0, label.size()) != label) return false;
  if (line.size() == label.size()) return true;
  if (line.size() <= kLabelWidth) return false;
  for (std::size_t i = label.size(); i < kLabelWidth; ++i) {
    if (line[i] != ' ') return false;
  }
  const auto control = [](char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); };
  for (std::size_t i = kLabelWidth; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if (byte >= 0x80) {
      std::uint32_t codePoint = 0;
      std::size_t at = i;
      if (!ReadUtf8(line, at, codePoint) || control(codePoint) ||
          !AppendWindows1252(codePoint, value)) {
        return false;
      }
      i = at - 1;
      continue;
    }
    if (byte < 0x20 || byte == 0x7F) return false;
    if (byte != '\\') {
      value += line[i];
    } else if (i + 1 < line.size() && line[i + 1] == '\\') {
      value += '\\';
      ++i;
    } else if (i + 3 < line.size() && line[i + 1] == 'x' && HexDigit(line[i + 2]) >= 0 &&
               HexDigit(line[i + 3]) >= 0) {
      const auto escaped = static_cast<char>(HexDigit(line[i + 2]) * 16 + HexDigit(line[i + 3]));
      // Only a control is escaped: any other character is written as itself.
      if (!control(platform::core::CharOfWindows1252(static_cast<unsigned char>(escaped)))) {
        return false;
      }
      value += escaped;
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

void CheckJson(std::string_view out, const std::vector<RecordValues>& records) {
  std::size_t record = 0, at = 0;
  RecordValues got;
  for (std::size_t end; (end = out.find('\n', at)) != std::string_view::npos; at = end + 1) {
    if (record == records.size()) Fail("json", "more lines than records");
    if (!JsonRecordReader(out.substr(at, end - at)).Read(got)) {
      Fail("json", "record " + std::to_string(record + 1) + " does not read as one");
    }
    Compare("json", record, got, records[record]);
    ++record;
  }
  if (record != records.size() || at != out.size()) Fail("json", "fewer lines than records");
}

void CheckCsv(std::string_view out, const std::vector<RecordValues>& records) {
  std::vector<std::vector<std::string>> rows;
  if (!ReadCsv(out, rows)) Fail("csv", "not strict RFC 4180");
  if (rows.size() != records.size() + 1) Fail("csv", "not a header and a row per record");
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (rows[row].size() != kKeys.size()) Fail("csv", "a row of other than eight fields");
    RecordValues got;
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (!Windows1252OfUtf8(rows[row][i], got[i])) {
        Fail("csv", "row " + std::to_string(row + 1) + ": a field that is not UTF-8 of "
                    "Windows-1252 characters");
      }
    }
    if (row == 0) {
      for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i] != kKeys[i]) Fail("csv", "the header names \"" + ShownText(got[i]) + '"');
      }
    } else {
      Compare("csv", row - 1, got, records[row - 1]);
    }
  }
}

void CheckText(std::string_view out, const std::vector<RecordValues>& records) {
  std::size_t at = 0;
  const auto nextLine = [&](std::string_view& line) {
    const std::size_t end = out.find('\n', at);
    if (end == std::string_view::npos) return false;
    line = out.substr(at, end - at);
    at = end + 1;
    return true;
  };
  std::string_view line;
  RecordValues got;
  for (std::size_t record = 0; record < records.size(); ++record) {
    if (record > 0 && (!nextLine(line) || !line.empty())) Fail("text", "no blank line between");
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (!nextLine(line) || !ReadTextLine(line, kLabels[i], got[i])) {
        Fail("text", "record " + std::to_string(record + 1) + ": no line \"" +
                         std::string(kLabels[i]) + "\" as the format makes it");
      }
    }
    Compare("text", record, got, records[record]);
  }
  if (at != out.size()) Fail("text", "more than the records");
}

}  // namespace fendral::fuzz
