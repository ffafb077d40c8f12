// Nanoseconds per DecodeVin on data shaped like real input, beside limits measured in the
// same run:
// - real: a million VINs built from the letters and digits that the rule tables name (car
//   line, series, body, engine, year and plant), with random sequence numbers, in random order;
// - random13: thirteen random printable characters each;
// - short: real VINs cut to 0 to 12 characters;
// - mix: real VINs with junk bytes, lower case, short and long entries among them;
// - every row: every car line, series, engine code and year character with each other, so
//   that each row of every table is taken, in random order;
// - limit: a decode that is nothing but one table lookup per field (keyed by one byte of the
//   entry) and the sequence's copy, into the same record: the cost of the lookups alone;
// - floor: a loop that only reads each real entry and writes a record's worth of bytes.
// Each runs over its entries in order, far more of them than a branch predictor can learn.
// Rates are left to scripts/bench, which gives each row the rate of its own time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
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
#include "rule_sets.h"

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

// kEntryCount entries, each made by `make` from a generator started from `stream`: each set of
// entries its own stream, the same in every run.
template <typename Make>
Entries Generated(std::uint64_t stream, Make make) {
  std::mt19937_64 random(stream);
  Entries e;
  for (std::size_t i = 0; i < kEntryCount; ++i) e.Add(make(random));
  e.Freeze();
  return e;
}

const Entries& RealEntries() {
  static const Entries entries = Generated(1, RealVin);
  return entries;
}

const Entries& Random13Entries() {
  static const Entries entries = Generated(4, [](std::mt19937_64& random) {
    std::string text(kVinLength, ' ');
    for (char& c : text) c = static_cast<char>(' ' + random() % 95);
    return text;
  });
  return entries;
}

const Entries& ShortEntries() {
  static const Entries entries = Generated(5, [](std::mt19937_64& random) {
    std::string vin = RealVin(random);
    vin.resize(random() % kVinLength);
    return vin;
  });
  return entries;
}

// Four in five real; the rest junk bytes, lower case, cut short or run long, evenly.
const Entries& MixedEntries() {
  static const Entries entries = Generated(2, [](std::mt19937_64& random) {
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
    return vin;
  });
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
}

// The plainest table decode: per field, a table from one byte of the entry (the first
// position its rules read) to a text, and the sequence taken as DecodeVin takes it. Its texts
// are not the rules' answers; its cost is what any decode by table lookups pays at least.
class PlainLookup {
 public:
  PlainLookup() {
    for (std::size_t byte = 0; byte < kIndexes; ++byte) {
      std::string entry = "PM23N0A100001";
      const auto at = [&](std::size_t position) {
        std::string e = entry;
        if (byte == kIndexes - 1) {
          e.resize(position - 1);
        } else {
          e[position - 1] = static_cast<char>(byte);
        }
        return fendral::DecodeVin(fendral::VinEntry(e));
      };
      make_[byte] = at(1).make;
      model_[byte] = at(2).model;
      body_[byte] = at(3).bodyStyle;
      engine_[byte] = at(5).engine;
      year_[byte] = at(6).modelYear;
      plant_[byte] = at(7).assemblyPlant;
    }
  }

  fendral::DecodedVehicle Decode(std::string_view entry) const {
    const auto index = [&](std::size_t position) {
      return position <= entry.size() ? static_cast<unsigned char>(entry[position - 1])
                                      : kIndexes - 1;
    };
    return {make_[index(1)],  model_[index(2)], body_[index(3)],
            engine_[index(5)], year_[index(6)],  plant_[index(7)],
            fendral::DecodeSequence(fendral::VinEntry(entry)), {}};
  }

 private:
  static constexpr std::size_t kIndexes = 257;  // every byte, and none
  using Texts = std::array<fendral::FieldText, kIndexes>;
  Texts make_, model_, body_, engine_, year_, plant_;
};

void Limit(benchmark::State& state) {
  static const PlainLookup lookup;
  const std::vector<std::string_view>& views = RealEntries().views();
  const std::size_t mask = views.size() - 1;
  std::size_t i = 0;
  for (auto _ : state) {
    const fendral::DecodedVehicle vehicle = lookup.Decode(views[i]);
    benchmark::DoNotOptimize(vehicle);
    i = (i + 1) & mask;
  }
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
}

double Minimum(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

// A statistic applies to every counter alike, so no rate is counted here: the minimum of the
// rates would be the slowest run's, not the fastest's.
void Configure(benchmark::internal::Benchmark* benchmark) {
  benchmark->MinTime(0.2)
      ->Repetitions(15)
      ->ComputeStatistics("min", Minimum)
      ->DisplayAggregatesOnly(true);
}

BENCHMARK_CAPTURE(Decode, real, RealEntries)->Apply(Configure);
BENCHMARK_CAPTURE(Decode, random13, Random13Entries)->Apply(Configure);
BENCHMARK_CAPTURE(Decode, short, ShortEntries)->Apply(Configure);
BENCHMARK_CAPTURE(Decode, mix, MixedEntries)->Apply(Configure);
BENCHMARK_CAPTURE(Decode, every_row, EveryRowEntries)->Apply(Configure);
BENCHMARK(Limit)->Apply(Configure);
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
