// vindecode's output formats on arbitrary entries: JSON Lines parse as JSON and give back each
// entry's bytes, CSV rows have eight fields and the entry first, text holds no raw control
// character. The first byte picks the format; the rest are entries, one per line.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "decode_vin.h"
#include "entry_reader.h"
#include "output_checks.h"
#include "output_buffer.h"
#include "record_writer.h"

namespace {

using namespace fendral::cli;
using namespace fendral::fuzz;

// The memory file the records go to, made once and written from its start for each input (not
// emptied, which would free its pages only to fault them in again).
const int kOutputFile = memfd_create("vindecode-output", 0);

// The buffer before it, kept from input to input: a fresh one cost more than the rest of a run.
OutputBuffer& Output() {
  static OutputBuffer out(kOutputFile);
  return out;
}

// The bytes written for this input, read back from the memory file.
const std::string& Written() {
  static std::string bytes;
  bytes.resize(static_cast<std::size_t>(lseek(kOutputFile, 0, SEEK_CUR)));
  if (pread(kOutputFile, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    std::abort();
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Format format = static_cast<Format>(data[0] % 3);
  static std::vector<std::string> entries;  // its room kept from input to input
  entries.clear();
  EntryReader reader(EntryMode::kRaw);
  auto collect = [&](std::string_view entry) { entries.emplace_back(entry); };
  reader.Feed({reinterpret_cast<const char*>(data) + 1, size - 1}, collect);
  reader.Finish(collect);

  if (kOutputFile < 0 || lseek(kOutputFile, 0, SEEK_SET) != 0) std::abort();
  {
    OutputBuffer& out = Output();
    RecordWriter writer(format, out);
    writer.Begin();
    for (const std::string& entry : entries) {
      writer.Write(entry, fendral::DecodeVin(fendral::VinEntry(entry)));
    }
    if (!out.Flush()) std::abort();
  }
  const std::string& out = Written();
  switch (format) {
    case Format::kJson: CheckJson(out, entries); break;
    case Format::kCsv: CheckCsv(out, entries); break;
    case Format::kText: CheckText(out, entries); break;
  }
  return 0;
}
