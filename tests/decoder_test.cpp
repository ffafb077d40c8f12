// The decoder against the worked examples of its rule tables: whole records for the entries
// that touch every rule set at once, then one field at a time for each rule set's edge cases.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "decode_vin.h"

namespace fendral {
namespace {

using namespace std::string_view_literals;

struct Record {
  std::string_view make, model, bodyStyle, engine, modelYear, assemblyPlant, sequence;
};

void ExpectRecord(std::string_view entry, const Record& want) {
  SCOPED_TRACE(testing::Message() << "entry \"" << entry << "\"");
  const DecodedVehicle got = DecodeVin(VinEntry(entry));
  EXPECT_EQ(got.make.view(), want.make);
  EXPECT_EQ(got.model.view(), want.model);
  EXPECT_EQ(got.bodyStyle.view(), want.bodyStyle);
  EXPECT_EQ(got.engine.view(), want.engine);
  EXPECT_EQ(got.modelYear.view(), want.modelYear);
  EXPECT_EQ(got.assemblyPlant.view(), want.assemblyPlant);
  EXPECT_EQ(got.sequence.view(), want.sequence);
}

constexpr Record kFull{"Belvedere",     "RoadRunner", "2-door Hard Top",
                       "383 4bbl V8, RoadRunner, 335HP", "1970", "Lynch Road, Detroit, MI",
                       "023456"};
constexpr Record kNothingKnown{"Unknown make",           "", "Unknown body style", "Unknown Engine",
                               "Unknown Year", "Unknown assembly plant", ""};

TEST(DecodeVin, WholeRecords) {
  struct Case {
    std::string_view entry;
    Record want;
  };
  const Case cases[] = {
      {"RM23N0A123456", kFull},
      {"RM23N0A1234567890", kFull},  // nothing from position 14 on is read
      {"RM23N0A12", {kFull.make, kFull.model, kFull.bodyStyle, kFull.engine, kFull.modelYear,
                     kFull.assemblyPlant, "02"}},
      {"RM23N0A", {kFull.make, kFull.model, kFull.bodyStyle, kFull.engine, kFull.modelYear,
                   kFull.assemblyPlant, ""}},
      {"RM23N0", {kFull.make, kFull.model, kFull.bodyStyle, kFull.engine, kFull.modelYear,
                  "Unknown assembly plant", ""}},
      {"R", {"Belvedere", "", "Unknown body style", "Unknown Engine", "Unknown Year",
             "Unknown assembly plant", ""}},
      {"", kNothingKnown},
      {"QM23N0A123456", {"Unknown make", "", kFull.bodyStyle, "Unknown Engine", "1970",
                         kFull.assemblyPlant, "023456"}},
      {"rm23n0a123456", {"Unknown make", "", kFull.bodyStyle, "Unknown Engine", "1970",
                         "Unknown assembly plant", "023456"}},
      {"RM23NOA123456", {"Belvedere", "", kFull.bodyStyle, "Unknown Engine", "1970",
                         kFull.assemblyPlant, "023456"}},
      {"RM23N5A123456", {"Belvedere", "", kFull.bodyStyle, "Unknown Engine", "Unknown Year",
                         kFull.assemblyPlant, "023456"}},
      {"RM23N0A723456", {kFull.make, kFull.model, kFull.bodyStyle, kFull.engine, kFull.modelYear,
                         kFull.assemblyPlant, ""}},
      // Bytes no rule names, NUL and 0xFF among them, match nothing but still count as places.
      {"\0\0\0\0\0\0\0\0\0"sv, kNothingKnown},
      {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"sv, kNothingKnown},
      {"RM\0" "3N0A1\0" "3456"sv, {kFull.make, kFull.model, "Unknown body style", kFull.engine,
                                  kFull.modelYear, kFull.assemblyPlant, "0\0" "3456"sv}},
  };
  for (const Case& c : cases) ExpectRecord(c.entry, c.want);
}

TEST(DecodeVin, KeepsNoStateBetweenDecodes) {
  DecodeVin(VinEntry("RM23N0A123456"));
  ExpectRecord("QM23N0A723456", {"Unknown make", "", kFull.bodyStyle, "Unknown Engine", "1970",
                                 kFull.assemblyPlant, ""});
}

// Each prefix of a full entry sits in a buffer of exactly its length, so a read past the end
// shows up under AddressSanitizer.
TEST(DecodeVin, ReadsNothingPastTheEnd) {
  const std::string full = "JH23J0A1 3456XYZW";
  for (std::size_t length = 0; length <= full.size(); ++length) {
    auto buffer = std::make_unique<char[]>(length);
    full.copy(buffer.get(), length);
    const DecodedVehicle vehicle = DecodeVin(VinEntry({buffer.get(), length}));
    EXPECT_FALSE(vehicle.engine.empty());
    EXPECT_LE(vehicle.sequence.size(), 6U);
  }
}

// A short entry's bytes for a branch-free decode, at every length, from a buffer of exactly
// that size: each byte where the entry holds it and 0 past its end; its last word where it
// holds one, else 0.
TEST(VinEntry, BytesPastTheEndReadAsZeros) {
  const std::string_view full = "\x81" "23456789ABCD";  // 13 bytes, the first with its high bit
  for (std::size_t length = 0; length <= full.size(); ++length) {
    auto buffer = std::make_unique<char[]>(length);
    full.copy(buffer.get(), length);
    const VinEntry entry({buffer.get(), length});
    for (int position = 0; position <= 14; ++position) {
      const bool held = position >= 1 && static_cast<std::size_t>(position) <= length;
      const auto want = static_cast<unsigned char>(held ? full[static_cast<std::size_t>(position) - 1] : 0);
      EXPECT_EQ(entry.ByteOrZero(position), want) << "length " << length << ", position " << position;
    }
    std::uint64_t lastWord = 0;
    for (std::size_t at = 0; length >= 8 && at < 8; ++at) {
      lastWord |= std::uint64_t{static_cast<unsigned char>(full[length - 8 + at])} << (8 * at);
    }
    EXPECT_EQ(entry.LastWordOrZero(), lastWord) << "length " << length;
  }
}

// A writer that looks the texts up by combination writes what the record says: for entries of
// every length, the combinations and sequence of both decodes agree.
TEST(DecodeVinCombinations, AgreesWithTheWholeDecode) {
  for (const std::string full : {"JH23J0A1 3456XYZW", "RM23N0A123456", "pm23n0a1", "\x80!~`{ZZ9O5\t"}) {
    for (std::size_t length = 0; length <= full.size(); ++length) {
      const VinEntry entry(std::string_view(full).substr(0, length));
      const DecodedVehicle whole = DecodeVin(entry);
      const DecodedCombinations combined = DecodeVinCombinations(entry);
      EXPECT_EQ(combined.combinations.yearAndMake, whole.combinations.yearAndMake) << full << length;
      EXPECT_EQ(combined.combinations.model, whole.combinations.model) << full << length;
      EXPECT_EQ(combined.combinations.bodyStyle, whole.combinations.bodyStyle) << full << length;
      EXPECT_EQ(combined.combinations.engine, whole.combinations.engine) << full << length;
      EXPECT_EQ(combined.combinations.assemblyPlant, whole.combinations.assemblyPlant) << full << length;
      EXPECT_EQ(combined.sequence, whole.sequence) << full << length;
    }
  }
}

}  // namespace
}  // namespace fendral
