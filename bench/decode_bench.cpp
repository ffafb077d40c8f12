// Nanoseconds per DecodeVin on data shaped like real input, beside a floor measured in the
// same run:
// - real: a million VINs built from the letters and digits that the rule tables name (car
//   line, series, body, engine, year and plant), with random sequence numbers;
// - mix: the same, with junk bytes, lower case, short and long entries among them;
// - every row: every car line, series, engine code and year character with each other, so
//   that each row of every table is taken, in random order;
// - floor: a loop that only reads each real entry and writes a record's worth of bytes.
// Each runs over its entries in order, far more of them than a branch predictor can learn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "decode_vin.h"

namespace {

// Every allocation of the process, so that a decode that allocates shows in the report.
std::atomic<std::uint64_t> g_allocations{0};

// The codes each position takes in a real VIN.
constexpr std::string_view kCarLines = "BCDJLPRVWXY";
constexpr std::string_view kSeries = "GHKLMNOPSTX";
constexpr std::string_view kBodies[] = {"21", "23", "27", "29", "41", "45", "46"};
constexpr std::string_view kEngines = "ABCDEFGHJLMNPRTUVZ";
constexpr std::string_view kYears = "678901234";
constexpr std::string_view kPlants = "ABCDEFGHPR123456789";
constexpr std::size_t kVinLength = fendral::VinEntry::kDecodedPositions;

// Entries laid out one after another, as a reader's buffer holds them.
class Entries {
 public:
  void Add(std::string_view text) {
    offsets_.push_back(bytes_.size());
    bytes_.append(text);
  }
  void Shuffle(std::mt19937_64& random) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < size(); ++i) texts.emplace_back((*this)[i]);
    std::shuffle(texts.begin(), texts.end(), random);
    *this = {};
    for (const std::string& text : texts) Add(text);
  }
  std::size_t size() const { return offsets_.size(); }
  std::string_view operator[](std::size_t i) const {
    const std::size_t end = i + 1 < offsets_.size() ? offsets_[i + 1] : bytes_.size();
    return std::string_view(bytes_).substr(offsets_[i], end - offsets_[i]);
  }
  void Freeze() {
    for (std::size_t i = 0; i < size(); ++i) views_.push_back((*this)[i]);
  }
  const std::vector<std::string_view>& views() const { return views_; }

 private:
  std::string bytes_;
  std::vector<std::size_t> offsets_;
  std::vector<std::string_view> views_;
};

template <typename Codes>
char Pick(std::mt19937_64& random, const Codes& codes) {
  return codes[random() % std::size(codes)];
}

std::string RealVin(std::mt19937_64& random) {
  std::string vin;
  vin += Pick(random, kCarLines);
  vin += Pick(random, kSeries);
  vin += kBodies[random() % std::size(kBodies)];
  vin += Pick(random, kEngines);
  vin += Pick(random, kYears);
  vin += Pick(random, kPlants);
  vin += static_cast<char>('1' + random() % 6);
  for (int i = 0; i < 5; ++i) vin += static_cast<char>('0' + random() % 10);
  return vin;
}

constexpr std::size_t kEntryCount = std::size_t{1} << 20;

const Entries& RealEntries() {
  static const Entries entries = [] {
    std::mt19937_64 random(1);
    Entries e;
    for (std::size_t i = 0; i < kEntryCount; ++i) e.Add(RealVin(random));
    e.Freeze();
    return e;
  }();
  return entries;
}

// Four in five real; the rest junk bytes, lower case, cut short or run long, evenly.
const Entries& MixedEntries() {
  static const Entries entries = [] {
    std::mt19937_64 random(2);
    Entries e;
    for (std::size_t i = 0; i < kEntryCount; ++i) {
      std::string vin = RealVin(random);
      switch (random() % 20) {
        case 0:
          vin.resize(random() % 25);
          for (char& c : vin) c = static_cast<char>(random());
          break;
        case 1:
          for (char& c : vin) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          break;
        case 2:
          vin.resize(random() % kVinLength);
          break;
        case 3:
          while (vin.size() < 17 + random() % 8) vin += static_cast<char>('0' + random() % 10);
          break;
        default:
          break;
      }
      e.Add(vin);
    }
    e.Freeze();
    return e;
  }();
  return entries;
}

// Each car line, series and engine code against each year, the letter O and 5 included, with
// a body and plant that change with them; repeated in fresh orders up to the same size.
const Entries& EveryRowEntries() {
  static const Entries entries = [] {
    std::mt19937_64 random(3);
    Entries sweep;
    std::size_t n = 0;
    for (char line : kCarLines) {
      for (char series : kSeries) {
        for (char engine : kEngines) {
          for (char year : std::string_view("678901234O5")) {
            std::string vin{line, series};
            vin += kBodies[n % std::size(kBodies)];
            vin += engine;
            vin += year;
            vin += kPlants[n % kPlants.size()];
            vin += "123456";
            sweep.Add(vin);
            ++n;
          }
        }
      }
    }
    Entries e;
    while (e.size() < kEntryCount) {
      sweep.Shuffle(random);
      for (std::size_t i = 0; i < sweep.size() && e.size() < kEntryCount; ++i) e.Add(sweep[i]);
    }
    e.Freeze();
    return e;
  }();
  return entries;
}

void Decode(benchmark::State& state, const Entries& (*entries)()) {
  const std::vector<std::string_view>& views = entries().views();
  const std::size_t mask = views.size() - 1;  // a power of two
  std::size_t i = 0;
  const std::uint64_t allocationsBefore = g_allocations.load();
  for (auto _ : state) {
    const fendral::DecodedVehicle vehicle = fendral::DecodeVin(fendral::VinEntry(views[i]));
    benchmark::DoNotOptimize(vehicle);
    i = (i + 1) & mask;
  }
  state.counters["allocations"] =
      static_cast<double>(g_allocations.load() - allocationsBefore);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// What no decoder can beat: take each entry's bytes, write a record's size of output.
void Floor(benchmark::State& state) {
  const std::vector<std::string_view>& views = RealEntries().views();
  const std::size_t mask = views.size() - 1;
  std::size_t i = 0;
  alignas(64) unsigned char record[sizeof(fendral::DecodedVehicle)];
  for (auto _ : state) {
    const std::string_view entry = views[i];
    std::memset(record, entry.empty() ? 0 : entry.back(), sizeof record);
    benchmark::DoNotOptimize(record);
    i = (i + 1) & mask;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

double Minimum(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

void Configure(benchmark::internal::Benchmark* benchmark) {
  benchmark->MinTime(0.2)
      ->Repetitions(15)
      ->ComputeStatistics("min", Minimum)
      ->DisplayAggregatesOnly(true);
}

BENCHMARK_CAPTURE(Decode, real, RealEntries)->Apply(Configure);
BENCHMARK_CAPTURE(Decode, mix, MixedEntries)->Apply(Configure);
BENCHMARK_CAPTURE(Decode, every_row, EveryRowEntries)->Apply(Configure);
BENCHMARK(Floor)->Apply(Configure);

}  // namespace

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
