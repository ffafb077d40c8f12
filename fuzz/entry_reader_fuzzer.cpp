// vindecode's input reading on arbitrary bytes against a plain model of its line rules
// (entry_reader.h): the same entries, whether the input comes in one chunk or cut where the
// fuzzer's input says.
//
// The first byte: bit 0 the mode (set: raw), bits 1-2 how many further chunk sizes follow it
// (0 to 3 bytes, each 0 to 255), bits 3-7 the first chunk's size less one; the chunks' sizes
// repeat in that order. The rest is the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "entry_reader.h"
#include "shown_text.h"
#include "vin_entry.h"

namespace {

using fendral::lists::EntryMode;
using fendral::lists::EntryReader;
using Entries = std::vector<std::string>;

// The rules, read from vindecode's help and written for clarity alone: a line ends at LF, at
// CR LF or at a lone CR, and a last line needs no ending. Normalised, a line loses the blanks
// and tabs at both ends and has a to z made upper case; then, in either mode, it is cut to its
// first kVinEntryMaxLength bytes. An empty result is no entry.
Entries ModelEntries(EntryMode mode, std::string_view input) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < input.size(); ++i) {
    const char c = input[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < input.size() && input[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  Entries entries;
  for (std::string line : lines) {
    if (mode == EntryMode::kNormalised) {
      const auto blank = [](char c) { return c == ' ' || c == '\t'; };
      while (!line.empty() && blank(line.front())) line.erase(0, 1);
      while (!line.empty() && blank(line.back())) line.pop_back();
      for (char& c : line) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
    }
    line = line.substr(0, fendral::kVinEntryMaxLength);
    if (!line.empty()) entries.push_back(line);
  }
  return entries;
}

Entries ReadEntries(EntryMode mode, std::string_view input, const std::vector<std::size_t>& sizes) {
  Entries entries;
  auto collect = [&](std::string_view entry) { entries.emplace_back(entry); };
  EntryReader reader(mode);
  for (std::size_t at = 0, chunk = 0; at < input.size(); ++chunk) {
    const std::size_t take = sizes[chunk % sizes.size()];  // the first is never 0
    reader.Feed(input.substr(at, take), collect);
    at += take;
  }
  reader.Finish(collect);
  return entries;
}

// The entries for a message, each quoted.
std::string Shown(const Entries& entries) {
  std::string shown;
  for (const std::string& entry : entries) shown += " \"" + fendral::ShownText(entry) + '"';
  return shown;
}

void Expect(const char* how, const Entries& got, const Entries& want) {
  if (got == want) return;
  std::fprintf(stderr, "entry_reader_fuzzer: read %s:%s\n  the line rules give:%s\n", how,
               Shown(got).c_str(), Shown(want).c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const EntryMode mode = (data[0] & 1) ? EntryMode::kRaw : EntryMode::kNormalised;
  const std::size_t moreSizes = (data[0] >> 1) & 3;
  if (size < 1 + moreSizes) return 0;
  std::vector<std::size_t> sizes = {static_cast<std::size_t>(data[0] >> 3) + 1};
  for (std::size_t i = 1; i <= moreSizes; ++i) sizes.push_back(data[i]);
  const std::string_view input(reinterpret_cast<const char*>(data) + 1 + moreSizes,
                               size - 1 - moreSizes);

  const Entries want = ModelEntries(mode, input);
  Expect("in chunks", ReadEntries(mode, input, sizes), want);
  Expect("whole", ReadEntries(mode, input, {input.size() + 1}), want);
  return 0;
}
