// vindecode's output formats on arbitrary entries: JSON Lines parse as JSON and give back each
// entry's bytes, CSV rows have eight fields and the entry first, text holds no raw control
// character. The first byte picks the format; the rest are entries, one per line.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "decode_vin.h"
#include "entry_reader.h"
#include "output_buffer.h"
#include "record_writer.h"

namespace {

using namespace fendral::cli;

constexpr const char* kKeys[] = {"vin",    "modelYear", "make",          "model",
                                 "bodyStyle", "engine", "assemblyPlant", "sequence"};

// The written bytes, read back from the memory file they went to.
std::string Written(int fd) {
  std::string bytes(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)), '\0');
  if (pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) std::abort();
  return bytes;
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

void CheckJson(const std::string& out, const std::vector<std::string>& entries) {
  std::size_t line = 0, at = 0;
  for (std::size_t end; (end = out.find('\n', at)) != std::string::npos; at = end + 1, ++line) {
    const nlohmann::ordered_json record = nlohmann::ordered_json::parse(out.substr(at, end - at));
    std::size_t key = 0;
    for (const auto& [name, value] : record.items()) {
      if (key >= 8 || name != kKeys[key++] || !value.is_string()) std::abort();
    }
    if (key != 8 || Latin1(record["vin"].get<std::string>()) != entries.at(line)) std::abort();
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Format format = static_cast<Format>(data[0] % 3);
  std::vector<std::string> entries;
  EntryReader reader(EntryMode::kRaw);
  auto collect = [&](std::string_view entry) { entries.emplace_back(entry); };
  reader.Feed({reinterpret_cast<const char*>(data) + 1, size - 1}, collect);
  reader.Finish(collect);

  const int fd = memfd_create("vindecode-output", 0);
  if (fd < 0) std::abort();
  {
    OutputBuffer out(fd);
    RecordWriter writer(format, out);
    writer.Begin();
    for (const std::string& entry : entries) {
      writer.Write(entry, fendral::DecodeVin(fendral::VinEntry(entry)));
    }
    if (!out.Flush()) std::abort();
  }
  const std::string out = Written(fd);
  close(fd);
  switch (format) {
    case Format::kJson: CheckJson(out, entries); break;
    case Format::kCsv: CheckCsv(out, entries); break;
    case Format::kText: CheckText(out, entries); break;
  }
  return 0;
}
