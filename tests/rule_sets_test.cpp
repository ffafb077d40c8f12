// The edge cases of each rule set, one field of the record at a time. An entry only needs the
// positions its rule set reads; the rest is filler or left out on purpose (a missing position).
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
      {"B", "Barracuda"}, {"C", "Chrysler"}, {"D", "Dodge"}, {"J", "Challenger"}, {"L", "Dart"},
      {"P", "Plymouth"}, {"V", "Valiant"}, {"Y", "Imperial"},
      // R and W read position 6 literally: only 1 to 4 pick the later name.
      {"RM23N1", "Satellite"}, {"RM23N4", "Satellite"}, {"RM23N0", "Belvedere"},
      {"RM23NO", "Belvedere"}, {"RM23N5", "Belvedere"}, {"RM23N9", "Belvedere"},
      {"RM23N", "Belvedere"},
      {"WM23N2", "Charger"}, {"WM23N0", "Coronet"}, {"WM23NO", "Coronet"}, {"W", "Coronet"},
      {"X", "Charger"}, {"XM23N1", "Charger"}, {"XM23N0", "Charger"},
      {"b", "Unknown make"}, {"A", "Unknown make"}, {"E", "Unknown make"}, {"Q", "Unknown make"},
  });
}

TEST(RuleSets, BodyStyle) {
  ExpectField(&DecodedVehicle::bodyStyle, {
      {"RM21", "2-door sedan"}, {"RM23", "2-door Hard Top"}, {"RM27", "2-door convertible"},
      {"RM29", "2-door sport coupe"}, {"RM41", "4-door sedan"},
      {"RM45", "4-door wagon, 6 passenger"}, {"RM46", "4-door wagon, 9 passenger"},
      {"RM25", "Unknown body style"}, {"RM26", "Unknown body style"},
      {"RM43", "Unknown body style"}, {"RM47", "Unknown body style"},
      {"RM49", "Unknown body style"}, {"RM12", "Unknown body style"},
      {"RM2", "Unknown body style"},
  });
}

TEST(RuleSets, Year) {
  ExpectField(&DecodedVehicle::modelYear, {
      {"RM23N6", "1966"}, {"RM23N7", "1967"}, {"RM23N8", "1968"}, {"RM23N9", "1969"},
      {"RM23N0", "1970"}, {"RM23NO", "1970"}, {"RM23N1", "1971"}, {"RM23N2", "1972"},
      {"RM23N3", "1973"}, {"RM23N4", "1974"},
      {"RM23N5", "Unknown Year"}, {"RM23No", "Unknown Year"}, {"RM23N", "Unknown Year"},
  });
}

TEST(RuleSets, Plant) {
  ExpectField(&DecodedVehicle::assemblyPlant, {
      {"RM23N0A", "Lynch Road, Detroit, MI"}, {"RM23N01", "Lynch Road, Detroit, MI"},
      {"RM23N0B", "Dodge Main, Hamtramck, MI"}, {"RM23N03", "Jefferson Avenue, Detroit, MI"},
      {"RM23N0D", "Belvidere, IL"}, {"RM23N05", "Los Angeles, CA"}, {"RM23N0F", "Newark, DE"},
      {"RM23N07", "St. Louis, MO"}, {"RM23N0H", "New Stanton, PA"},
      {"RM23N08", "Export"}, {"RM23N0P", "Export"},
      {"RM23N09", "Windsor, ONT, Canada"}, {"RM23N0R", "Windsor, ONT, Canada"},
      {"RM23N00", "Unknown assembly plant"}, {"RM23N0a", "Unknown assembly plant"},
      {"RM23N0", "Unknown assembly plant"},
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
      {"JH23J0", "T/A"}, {"JH23JO", "Challenger"}, {"JH23N0", "Challenger"},
      {"BS23J", "AAR"}, {"BS23J5", "AAR"}, {"BS23N0", "'Cuda"}, {"BS2", "'Cuda"},
      {"XX23N1", "500 / Daytona"}, {"XX", "500 / Daytona"}, {"PX23N1", ""}, {"RX", ""},
      // Series letters that name the model whatever the car line.
      {"QG", "Taxi"}, {"QN", "Taxi"}, {"QT", "Taxi"}, {"QK", "Police"}, {"QO", "Super Stock"},
      {"RO23N0", "Super Stock"}, {"QH", ""}, {"QL", ""}, {"QM", ""}, {"QP", ""}, {"QS", ""},
      {"R023N0", ""},
      // Years compared literally: O and 5 are no year digits.
      {"LL23N6", "170"}, {"LL23NO", ""}, {"LL23N5", ""},
      {"RM23N8", "RoadRunner"}, {"RM23N9", "RoadRunner / SuperBird"}, {"RM23N6", ""},
      {"RM23N7", ""}, {"PM23N5", "Fury III"}, {"DM23N0", "Polara Custom"},
      {"LL23N2", "Swinger Special / Demon / Sport"}, {"YM23N0", "LeBaron"},
      {"pm23n0", ""},
  });
}

TEST(RuleSets, Engine) {
  ExpectField(&DecodedVehicle::engine, {
      {"RM23N0", "383 4bbl V8, RoadRunner, 335HP"}, {"WM23N0", "383 4bbl V8, Magnum, 335HP"},
      {"DM23N0", "Unknown Engine"}, {"RH23N0", "383 4bbl V8, 330HP"},
      // The letter O is no year here: only *other* and *any* rows take it.
      {"RM23NO", "Unknown Engine"}, {"RM23AO", "170 1bbl Slant Six, 115HP"},
      {"RM23DO", "273 2bbl V8, 190HP"}, {"RM23RO", "426 2x4bbl Hemi"},
      // Conditions on the series letter and the car line.
      {"BS23J0", "340 3x2bbl, 290HP"}, {"JH23J0", "340 3x2bbl, 290HP"},
      {"JS23J0", "Unknown Engine"}, {"QQ23J7", "426 2x4bbl Hemi, 425HP"},
      {"QQ23J9", "426 2x4bbl Hemi, 425HP"}, {"JH23J6", "Unknown Engine"},
      {"RM23G4", "318 2bbl V8, 170HP"}, {"RH23G4", "318 2bbl V8, 150HP"},
      {"RM23G3", "318 2bbl V8, 150HP"},
      {"RM23H8", "383 4bbl, Roadrunner, 335HP"}, {"WM23H9", "383 4bbl, Magnum, 335HP"},
      {"QM23H8", "383 4bbl, Magnum, 335HP"}, {"RH23H8", "383 4bbl, 330HP"},
      {"RM23H4", "Unknown Engine"},
      {"RM23M7", "Special Order Engine"}, {"RM23M9", "440 3x2bbl, Six Barrel, 390HP"},
      {"WM23M9", "440 3x2bbl, Six Pack, 390HP"}, {"DM23M9", "Unknown Engine"},
      {"RP23D6", "273 4bbl V8, 275HP"}, {"RH23D6", "273 2bbl V8, 180HP"},
      {"RH23D5", "273 2bbl V8, 190HP"},
      // The digit 5 names no year: only the codes with an *other* or *any* text give one.
      {"RM23B5", "Unknown Engine"}, {"RM23C5", "Unknown Engine"}, {"RM23G5", "Unknown Engine"},
      {"RM23H5", "Unknown Engine"}, {"RM23J5", "Unknown Engine"}, {"RM23L5", "Unknown Engine"},
      {"RM23M5", "Unknown Engine"}, {"RM23N5", "Unknown Engine"}, {"RM23P5", "Unknown Engine"},
      {"RM23U5", "Unknown Engine"}, {"RM23V5", "Unknown Engine"},
      {"RM23A5", "170 1bbl Slant Six, 115HP"}, {"RM23E5", "Special order Slant-6"},
      {"RM23F5", "318 2bbl V8 , 230HP"}, {"RM23T5", "440 4bbl, 350HP"},
      {"RM23R5", "426 2x4bbl Hemi"}, {"RM23Z5", "Special order V8"},
      // Short entries, and characters that are no engine code.
      {"RM23", "Unknown Engine"}, {"RM23A", "170 1bbl Slant Six, 115HP"},
      {"RM23B", "Unknown Engine"}, {"RM23R", "426 2x4bbl Hemi"}, {"RM23Z", "Special order V8"},
      {"RM23K0", "Unknown Engine"}, {"RM23S0", "Unknown Engine"}, {"RM23W0", "Unknown Engine"},
      {"RM23X0", "Unknown Engine"}, {"RM23Y0", "Unknown Engine"}, {"RM2310", "Unknown Engine"},
      {"RM23 0", "Unknown Engine"}, {"RM23n0", "Unknown Engine"},
      // Near-identical texts, each where its row names it.
      {"RM23E6", "318 2bbl V8, 230HP"}, {"RM23F7", "318 2bbl V8 , 230HP"},
      {"RM23C6", "Special order Slant Six"}, {"RM23B6", "225 1bbl Slant-6, 145HP"},
      {"RM23C0", "225 1bbl Slant Six, 145HP"}, {"RM23H0", "340 4bbl,275HP"},
      {"RM23P8", "340 4bbl V8, 275HP"}, {"RM23L7", "440 4bbl, Magnum, V8, 375HP"},
      {"RM23U0", "440 4bbl V8, 375HP"},
  });
}

}  // namespace
}  // namespace fendral
