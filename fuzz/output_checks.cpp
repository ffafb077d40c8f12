// The checks that output_format_fuzzer makes of each output, against nlohmann's JSON reader and
// a strict CSV reader of our own. None of this is under test, so none of it is instrumented
// for coverage (coverage_ignorelist.txt): instrumented, the JSON library made nearly all the
// target's coverage, and the checks' byte loops much of its time.
#include "output_checks.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

namespace fendral::fuzz {
namespace {

constexpr std::string_view kKeys[8] = {"vin",       "modelYear", "make",          "model",
                                       "bodyStyle", "engine",    "assemblyPlant", "sequence"};

// One JSON Lines record, strictly, through the SAX interface, which builds no document: an
// object of exactly the eight string members in order.
class RecordChecker : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit RecordChecker(std::string& vin) : vin_(vin) {}

  bool ok() const { return depth_ == 0 && objects_ == 1 && member_ == 8 && expectingValue_ == false; }

  bool start_object(std::size_t) override { return ++objects_ == 1 && ++depth_ == 1; }
  bool end_object() override { return --depth_ == 0; }
  bool key(string_t& name) override {
    if (member_ >= 8 || name != kKeys[member_]) return false;
    expectingValue_ = true;
    return true;
  }
  bool string(string_t& value) override {
    if (!expectingValue_) return false;
    if (member_ == 0) vin_ = value;
    expectingValue_ = false;
    ++member_;
    return true;
  }
  // Every value is a string.
  bool null() override { return false; }
  bool boolean(bool) override { return false; }
  bool number_integer(number_integer_t) override { return false; }
  bool number_unsigned(number_unsigned_t) override { return false; }
  bool number_float(number_float_t, const string_t&) override { return false; }
  bool binary(binary_t&) override { return false; }
  bool start_array(std::size_t) override { return false; }
  bool end_array() override { return false; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  std::string& vin_;
  int depth_ = 0;
  int objects_ = 0;
  std::size_t member_ = 0;
  bool expectingValue_ = false;
};

// Whether `line` is one record; `vin` then holds its first value as UTF-8.
bool ParseRecord(std::string_view line, std::string& vin) {
  RecordChecker checker(vin);
  return nlohmann::json::sax_parse(line.begin(), line.end(), &checker) && checker.ok();
}

// Each code point of a JSON string as the byte it stands for.
std::string Latin1(const std::string& utf8) {
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      bytes.push_back(static_cast<char>(c));
    } else {
      const auto next = static_cast<unsigned char>(utf8[++i]);
      bytes.push_back(static_cast<char>(((c & 0x03) << 6) | (next & 0x3F)));
    }
  }
  return bytes;
}

}  // namespace

void CheckJson(const std::string& out, const std::vector<std::string>& entries) {
  std::size_t line = 0, at = 0;
  std::string vin;
  for (std::size_t end; (end = out.find('\n', at)) != std::string::npos; at = end + 1, ++line) {
    if (!ParseRecord(std::string_view(out).substr(at, end - at), vin)) {
      std::abort();
    }
    if (Latin1(vin) != entries.at(line)) std::abort();
  }
  if (line != entries.size() || at != out.size()) std::abort();
}

// A strict RFC 4180 reader: a quote only opens a field, and an unquoted field holds no quote,
// CR or LF.
void CheckCsv(const std::string& out, const std::vector<std::string>& entries) {
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  bool fieldStart = true;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    std::string& field = rows.back().back();
    if (quoted) {
      if (c != '"') {
        field.push_back(c);
      } else if (i + 1 < out.size() && out[i + 1] == '"') {
        field.push_back(out[++i]);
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
      rows.back().emplace_back();
      fieldStart = true;
      continue;
    } else if (c == '\r') {
      if (i + 1 >= out.size() || out[i + 1] != '\n') std::abort();
      ++i;
      rows.emplace_back(1);
      fieldStart = true;
      continue;
    } else if (c == '\n') {
      std::abort();
    } else {
      field.push_back(c);
    }
    fieldStart = false;
  }
  if (quoted || !fieldStart || rows.back().size() != 1 || !rows.back()[0].empty()) std::abort();
  rows.pop_back();  // what follows the last CR LF: nothing
  if (rows.size() != entries.size() + 1) std::abort();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].size() != 8) std::abort();
    if (r > 0 && rows[r][0] != entries[r - 1]) std::abort();
  }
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
