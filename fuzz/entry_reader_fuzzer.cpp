// vindecode's input reading on arbitrary bytes, cut into chunks at places the input itself
// chooses: every entry is 1 to 24 bytes with no line feed, a normalised one has no lower-case
// letter and no leading blank, and the entries are the same however the input is cut.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "entry_reader.h"

namespace {

using fendral::cli::EntryMode;
using fendral::cli::EntryReader;

std::vector<std::string> Read(EntryMode mode, std::string_view input, std::size_t chunk) {
  std::vector<std::string> entries;
  auto collect = [&](std::string_view entry) { entries.emplace_back(entry); };
  EntryReader reader(mode);
  for (std::size_t at = 0; at < input.size(); at += chunk) reader.Feed(input.substr(at, chunk), collect);
  reader.Finish(collect);
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const EntryMode mode = (data[0] & 1) ? EntryMode::kRaw : EntryMode::kNormalised;
  const std::size_t chunk = 1 + (data[0] >> 1);  // 1 to 128 bytes a read
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

  const std::vector<std::string> entries = Read(mode, input, chunk);
  for (const std::string& entry : entries) {
    if (entry.empty() || entry.size() > 24 || entry.find('\n') != std::string::npos) std::abort();
    if (mode == EntryMode::kNormalised) {
      if (entry.front() == ' ' || entry.front() == '\t') std::abort();
      for (const char c : entry) {
        if (c >= 'a' && c <= 'z') std::abort();
      }
    }
  }
  if (Read(mode, input, input.size() + 1) != entries) std::abort();
  return 0;
}
