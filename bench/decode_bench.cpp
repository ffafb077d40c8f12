// Nanoseconds per DecodeVin over a mix of entries: full VINs across car lines, years and
// engines, short and long entries, and ones no rule knows.
#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

#include "decode_vin.h"

namespace {

constexpr std::array<std::string_view, 16> kEntries = {
    "RM23N0A123456", "WM23N0B234567", "JH23J0C345678", "BS23J0D456789", "PM41G4E512345",
    "LL21A6F600001", "XX29U0G100002", "YM45L1H200003", "CM27H9P300004", "VS23H3R400005",
    "DL46M9A500006", "RM23NOA723456", "rm23n0a123456", "R",             "",
    "RM23N0A1234567890XYZ",
};

void BM_DecodeVin(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    const fendral::DecodedVehicle vehicle = fendral::DecodeVin(fendral::VinEntry(kEntries[i]));
    benchmark::DoNotOptimize(vehicle);
    i = (i + 1) % kEntries.size();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_DecodeVin);

}  // namespace

BENCHMARK_MAIN();
