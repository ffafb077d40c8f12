// The edge cases of each rule set, one field of the record at a time: characters no row names,
// the letter O and the digit 5, missing positions, lower case. Each row's own decodes are in
// every_rule_row_test.cpp. An entry only needs the positions its rule set reads; the rest is
// filler or left out on purpose (a missing position).
#include <gtest/gtest.h>

#include <string_view>

#include "decode_vin.h"

namespace fendral {
namespace {

struct FieldCase {
  std::string_view entry;
  std::string_view want;
};

template <typename Text>
void ExpectField(Text DecodedVehicle::*field, std::initializer_list<FieldCase> cases) {
  for (const FieldCase& c : cases) {
    EXPECT_EQ((DecodeVin(VinEntry(c.entry)).*field).view(), c.want) << "entry \"" << c.entry << '"';
  }
}

TEST(RuleSets, Make) {
  ExpectField(&DecodedVehicle::make, {
      // R and W read position 6 literally: only 1 to 4 pick the later name.
      {"RM23NO", "Belvedere"}, {"RM23N5", "Belvedere"}, {"RM23N9", "Belvedere"},
      {"RM23N", "Belvedere"},
      {"WM23N0", "Coronet"}, {"WM23NO", "Coronet"}, {"W", "Coronet"},
      {"XM23N1", "Charger"}, {"XM23N0", "Charger"},
      {"b", "Unknown make"}, {"A", "Unknown make"}, {"E", "Unknown make"},
  });
}

TEST(RuleSets, BodyStyle) {
  ExpectField(&DecodedVehicle::bodyStyle, {
      {"RM26", "Unknown body style"}, {"RM43", "Unknown body style"},
      {"RM47", "Unknown body style"}, {"RM49", "Unknown body style"},
      {"RM12", "Unknown body style"}, {"RM2", "Unknown body style"},
  });
}

TEST(RuleSets, Year) {
  ExpectField(&DecodedVehicle::modelYear, {
      {"RM23No", "Unknown Year"}, {"RM23N", "Unknown Year"},
  });
}

TEST(RuleSets, Plant) {
  ExpectField(&DecodedVehicle::assemblyPlant, {
      {"RM23N0a", "Unknown assembly plant"}, {"RM23N0", "Unknown assembly plant"},
  });
}

TEST(RuleSets, Sequence) {
  ExpectField(&DecodedVehicle::sequence, {
      {"RM23N0A123456", "023456"}, {"RM23N0A6", "5"}, {"RM23N0A1234", "0234"},
      {"RM23N0A1ABCDE", "0ABCDE"}, {"RM23N0A1 3456", "0 3456"},
      {"RM23N0A123456789", "023456"},
      {"RM23N0A723456", ""}, {"RM23N0A023456", ""}, {"RM23N0AA23456", ""}, {"RM23N0A", ""},
  });
}

TEST(RuleSets, Model) {
  ExpectField(&DecodedVehicle::model, {
      {"CM", "300"}, {"CM23N6", "300"}, {"CM23N4", "300"}, {"CS", "300"},
      {"PM", "Fury III"}, {"P", ""},
      // An engine code that a row names, and what takes over where it fails.
      {"JH23JO", "Challenger"}, {"BS23J", "AAR"}, {"BS2", "'Cuda"},
      {"XX23N1", "500 / Daytona"}, {"XX", "500 / Daytona"}, {"PX23N1", ""}, {"RX", ""},
      // Series letters that name the model whatever the car line.
      {"RO23N0", "Super Stock"}, {"QH", ""}, {"QL", ""}, {"QM", ""}, {"QP", ""}, {"QS", ""},
      {"R023N0", ""},
      // Years compared literally: O and 5 are no year digits.
      {"LL23NO", ""}, {"RM23N6", ""}, {"PM23N5", "Fury III"},
      {"pm23n0", ""},
  });
}

TEST(RuleSets, Engine) {
  ExpectField(&DecodedVehicle::engine, {
      // The letter O is no year here: only *other* and *any* rows take it.
      {"RM23NO", "Unknown Engine"}, {"RM23AO", "170 1bbl Slant Six, 115HP"},
      {"RM23DO", "273 2bbl V8, 190HP"}, {"RM23RO", "426 2x4bbl Hemi"},
      // Conditions on the series letter and the car line.
      {"QQ23J7", "426 2x4bbl Hemi, 425HP"}, {"QQ23J9", "426 2x4bbl Hemi, 425HP"},
      {"JH23J6", "Unknown Engine"}, {"QM23H8", "383 4bbl, Magnum, 335HP"},
      {"RH23D6", "273 2bbl V8, 180HP"}, {"RH23D5", "273 2bbl V8, 190HP"},
      // The digit 5 names no year: only the codes with an *other* or *any* text give one.
      {"RM23C5", "Unknown Engine"}, {"RM23H5", "Unknown Engine"},
      {"RM23J5", "Unknown Engine"}, {"RM23L5", "Unknown Engine"},
      {"RM23M5", "Unknown Engine"}, {"RM23N5", "Unknown Engine"}, {"RM23P5", "Unknown Engine"},
      {"RM23U5", "Unknown Engine"}, {"RM23V5", "Unknown Engine"},
      {"RM23A5", "170 1bbl Slant Six, 115HP"}, {"RM23E5", "Special order Slant-6"},
      {"RM23F5", "318 2bbl V8 , 230HP"}, {"RM23T5", "440 4bbl, 350HP"},
      // Short entries, and characters that are no engine code.
      {"RM23", "Unknown Engine"}, {"RM23A", "170 1bbl Slant Six, 115HP"},
      {"RM23B", "Unknown Engine"}, {"RM23R", "426 2x4bbl Hemi"}, {"RM23Z", "Special order V8"},
      {"RM23S0", "Unknown Engine"}, {"RM23W0", "Unknown Engine"},
      {"RM23X0", "Unknown Engine"}, {"RM23Y0", "Unknown Engine"}, {"RM2310", "Unknown Engine"},
      {"RM23 0", "Unknown Engine"}, {"RM23n0", "Unknown Engine"},
  });
}

}  // namespace
}  // namespace fendral
