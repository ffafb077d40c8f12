// The checks that output_format_fuzzer makes of each output, against readers of our own
// written from the formats' standards: RFC 8259 for JSON, RFC 4180 for CSV, both strict. None
// of this is under test, so none of it is instrumented for coverage (coverage_ignorelist.txt):
// instrumented, a JSON library made nearly all the target's coverage and much of its time.
#include "output_checks.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace fendral::fuzz {
namespace {

constexpr std::string_view kKeys[8] = {"vin",       "modelYear", "make",          "model",
                                       "bodyStyle", "engine",    "assemblyPlant", "sequence"};

// A strict reader of one JSON text that must be an object of exactly eight string members, the
// keys above in order, with any whitespace the grammar allows between tokens.
class JsonRecordReader {
 public:
  explicit JsonRecordReader(std::string_view text) : text_(text) {}

  // Whether the text is such a record; `vin` then holds the first value's code points, each as
  // the byte of its number (none of them is above U+00FF where the record is right).
  bool Read(std::string& vin) {
    if (!Take('{')) return false;
    for (std::size_t member = 0; member < 8; ++member) {
      std::string key, value;
      if ((member > 0 && !Take(',')) || !String(key) || key != kKeys[member] || !Take(':') ||
          !String(value)) {
        return false;
      }
      if (member == 0) vin = value;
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

  // One well-formed UTF-8 sequence of two to four bytes.
  bool Utf8(std::uint32_t& codePoint) {
    const unsigned lead = Byte(at_);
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
    if (length == 0 || text_.size() - at_ < length || Byte(at_ + 1) < low || Byte(at_ + 1) > high) {
      return false;
    }
    for (std::size_t i = 1; i < length; ++i) {
      if (Byte(at_ + i) < 0x80 || Byte(at_ + i) > 0xBF) return false;
      codePoint = codePoint << 6 | (Byte(at_ + i) & 0x3F);
    }
    at_ += length;
    return true;
  }

  // A string, its code points appended to `out` as bytes (those above U+00FF as 0xFF 0xFF,
  // which no entry byte matches on its own).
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
        if (!Utf8(codePoint)) return false;
      } else {
        ++at_;
      }
      if (codePoint <= 0xFF) {
        out += static_cast<char>(codePoint);
      } else {
        out += "\xff\xff";
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

void CheckJson(const std::string& out, const std::vector<std::string>& entries) {
  std::size_t line = 0, at = 0;
  std::string vin;
  for (std::size_t end; (end = out.find('\n', at)) != std::string::npos; at = end + 1, ++line) {
    if (!JsonRecordReader(std::string_view(out).substr(at, end - at)).Read(vin)) std::abort();
    if (vin != entries.at(line)) std::abort();
  }
  if (line != entries.size() || at != out.size()) std::abort();
}

// A strict RFC 4180 reader: a quote only opens a field, and an unquoted field holds no quote,
// CR or LF; every row ends in CR LF and has eight fields, the first of each row after the
// header being its entry.
void CheckCsv(const std::string& out, const std::vector<std::string>& entries) {
  std::size_t row = 0, field = 0;
  std::string first;  // the row's first field, read
  bool quoted = false;
  bool fieldStart = true;
  const auto take = [&](char c) {
    if (field == 0) first += c;
  };
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    if (quoted) {
      if (c != '"') {
        take(c);
      } else if (i + 1 < out.size() && out[i + 1] == '"') {
        take(out[++i]);
      } else {
        quoted = false;
        if (i + 1 < out.size() && out[i + 1] != ',' && out[i + 1] != '\r') std::abort();
      }
      continue;
    }
    if (c == '"') {
      if (!fieldStart) std::abort();
      quoted = true;
    } else if (c == ',') {
      ++field;
      fieldStart = true;
      continue;
    } else if (c == '\r') {
      if (i + 1 >= out.size() || out[i + 1] != '\n') std::abort();
      ++i;
      if (field != 7) std::abort();
      if (row > 0 && (row > entries.size() || first != entries[row - 1])) std::abort();
      ++row;
      field = 0;
      first.clear();
      fieldStart = true;
      continue;
    } else if (c == '\n') {
      std::abort();
    } else {
      take(c);
    }
    fieldStart = false;
  }
  // Nothing follows the last CR LF.
  if (quoted || !fieldStart || field != 0 || !first.empty()) std::abort();
  if (row != entries.size() + 1) std::abort();
}

void CheckText(const std::string& out, const std::vector<std::string>& entries) {
  std::size_t lines = 0;
  for (const char c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\n') ++lines;
    else if (byte < 0x20 || byte >= 0x7F) std::abort();
  }
  const std::size_t blocks = entries.size();
  if (lines != (blocks == 0 ? 0 : 9 * blocks - 1)) std::abort();
}

}  // namespace fendral::fuzz
