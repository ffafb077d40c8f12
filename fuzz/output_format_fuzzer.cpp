// vindecode's output formats on arbitrary entries, read back: every value of every record, in
// text, JSON Lines and CSV, the same as the entry and the decoder's record, with the entries
// read as vindecode reads them by default or with --raw, and CSV with and without the guard for
// spreadsheets. The first byte picks the format (its value modulo 3), the reading (the value
// divided by 3, odd for raw) and the guard (the value divided by 6, odd for guarded); the rest
// are entries, one per line.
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

using namespace fendral::lists;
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
  const CsvFormulas formulas = (data[0] / 6) % 2 ? CsvFormulas::kGuarded : CsvFormulas::kAsIs;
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
    RecordWriter writer(format, out, formulas);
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
  // A spreadsheet would read a field that begins with one of these as a formula, so the guarded
  // CSV writes a ' before it; the reader sees that apostrophe as part of the value.
  if (format == Format::kCsv && formulas == CsvFormulas::kGuarded) {
    for (RecordValues& record : records) {
      for (std::string& value : record) {
        constexpr std::string_view kFormulaStarts = "=+-@\t\r";
        if (!value.empty() && kFormulaStarts.find(value[0]) != std::string_view::npos) {
          value.insert(0, 1, '\'');
        }
      }
    }
  }
  const std::string& out = Written();
  switch (format) {
    case Format::kJson: CheckJson(out, records); break;
    case Format::kCsv: CheckCsv(out, records); break;
    case Format::kText: CheckText(out, records); break;
  }
  return 0;
}
