// vindecode's input reading on arbitrary bytes, cut into chunks at places the input itself
// chooses: every entry is 1 to 24 bytes with no line ending in it, a normalised one has no
// lower-case letter and no leading blank, and the entries are the same however the input is
// cut.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "entry_reader.h"

namespace {

using fendral::cli::EntryBuilder;
using fendral::cli::EntryMode;
using fendral::cli::EntryReader;

// The entries, each followed by an LF (none holds one), into `entries`: buffers kept from run
// to run, so that a run costs no allocation.
void Read(EntryMode mode, std::string_view input, std::size_t chunk, std::string& entries) {
  entries.clear();
  auto collect = [&](std::string_view entry) {
    entries += entry;
    entries += '\n';
  };
  EntryReader reader(mode);
  for (std::size_t at = 0; at < input.size(); at += chunk) reader.Feed(input.substr(at, chunk), collect);
  reader.Finish(collect);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const EntryMode mode = (data[0] & 1) ? EntryMode::kRaw : EntryMode::kNormalised;
  const std::size_t chunk = 1 + (data[0] >> 1);  // 1 to 128 bytes a read
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

  static std::string entries, whole;
  Read(mode, input, chunk, entries);
  for (std::size_t at = 0, end; at < entries.size(); at = end + 1) {
    end = entries.find('\n', at);
    const std::string_view entry = std::string_view(entries).substr(at, end - at);
    if (entry.empty() || entry.size() > EntryBuilder::kMaxLength || entry.find('\r') != std::string_view::npos) {
      std::abort();
    }
    if (mode == EntryMode::kNormalised) {
      if (entry.front() == ' ' || entry.front() == '\t') std::abort();
      for (const char c : entry) {
        if (c >= 'a' && c <= 'z') std::abort();
      }
    }
  }
  Read(mode, input, input.size() + 1, whole);
  if (whole != entries) std::abort();
  return 0;
}
