// vindecode's output formats on arbitrary entries, read back: every value of every record, in
// text, JSON Lines and CSV, the same as the entry and the decoder's record, with the entries
// read as vindecode reads them by default or with --raw. The first byte picks the format (its
// value modulo 3) and the reading (the next bit of its value divided by 3, set for raw); the
// rest are entries, one per line.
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
  const EntryMode mode = (data[0] / 3) % 2 ? EntryMode::kRaw : EntryMode::kNormalised;
  static std::vector<std::string> entries;  // its room kept from input to input
  entries.clear();
  EntryReader reader(mode);
  auto collect = [&](std::string_view entry) { entries.emplace_back(entry); };
  reader.Feed({reinterpret_cast<const char*>(data) + 1, size - 1}, collect);
  reader.Finish(collect);

  static std::vector<RecordValues> records;
  records.resize(entries.size());
  if (kOutputFile < 0 || lseek(kOutputFile, 0, SEEK_SET) != 0) std::abort();
  {
    OutputBuffer& out = Output();
    RecordWriter writer(format, out);
    writer.Begin();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const fendral::DecodedVehicle vehicle = fendral::DecodeVin(fendral::VinEntry(entries[i]));
      writer.Write(entries[i], vehicle);
      records[i] = {entries[i],
                    std::string(vehicle.modelYear.view()),
                    std::string(vehicle.make.view()),
                    std::string(vehicle.model.view()),
                    std::string(vehicle.bodyStyle.view()),
                    std::string(vehicle.engine.view()),
                    std::string(vehicle.assemblyPlant.view()),
                    std::string(vehicle.sequence.view())};
    }
    if (!out.Flush()) std::abort();
  }
  const std::string& out = Written();
  switch (format) {
    case Format::kJson: CheckJson(out, records); break;
    case Format::kCsv: CheckCsv(out, records); break;
    case Format::kText: CheckText(out, records); break;
  }
  return 0;
}
