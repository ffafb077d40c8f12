// The suggestion, the check and the explanation against VINs as people write them, each worked
// out by hand from the rule tables, and a sweep over the codes: a VIN that decodes fully today
// gets no suggestion and passes the check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "decode_vin.h"
#include "vin_advice.h"

namespace fendral {
namespace {

using Kind = VinProblem::Kind;

TEST(SuggestVin, VinsAsPeopleWriteThem) {
  struct Case {
    std::string_view entry;
    std::optional<std::string_view> want;
    std::string_view changes = {};  // what the suggestion says it changed, where given
  };
  const Case cases[] = {
      // Found on public sale and forum pages, with the letter O for the digit 0 at position 6:
      // the year reads O as 1970, the model and engine rules do not.
      {"RM23UOA174597", "RM23U0A174597"},  // 5 lines known; with 0, model and engine too
      {"WS23UOA224126", "WS23U0A224126"},  // 6 known; with 0, engine U 0
      {"XP29GOG178701", "XP29G0G178701"},  // 6 known (model Charger, then 500); engine G 0
      {"VL29GOE160820", "VL29G0E160820"},  // 5 known; model V L 0 and engine G 0
      // Registry prints with dashes. RP23-H61-240525 as given knows make, body style and plant
      // (3 lines), without the dashes all 7; PP43-K3D-148853 knows make, model and plant, without
      // them 5 (body 43 and engine code K are in no table either way).
      {"RP23-H61-240525", "RP23H61240525"},
      {"PP43-K3D-148853", "PP43K3D148853"},
      {"XS29 L9B 111149", "XS29L9B111149"},     // public page, written with blanks
      {"VIN: XS29L9B111149", "XS29L9B111149"},  // public page, with a prefix
      {"VIN#XS29L9B111149", "XS29L9B111149"},   // constructed: the other prefixes
      {"VINXS29L9B111149", "XS29L9B111149"},
      {"# XS29L9B111149", "XS29L9B111149"},
      {"RM23-UOA-174597", "RM23U0A174597"},  // constructed: dashes and the O at once
      // Constructed: the other confusions, each where its position takes the other kind.
      {"RM2IN0A123456", "RM21N0A123456"},  // I for 1 in the body code: 2-door sedan
      {"RM23NQA123456", "RM23N0A123456"},  // Q for 0 in the year
      {"RM23N0AI23456", "RM23N0A123456"},  // I for 1 at position 8, the sequence's first
      {"RM23N0A1O34S6", std::nullopt},     // the S at position 12 stays: no sequence either way
      {"RM23N0A1O3I5Q", "RM23N0A103150"},  // every sequence swap at once
      {"RM23N0I123456", "RM23N01123456"},  // I for 1 as the plant: Lynch Road
      {"R023NOA123456", "RO23N0A123456"},  // 0 for the series letter O, and O for the year 0
      // Never changed: the O at position 2 is the series letter of "Super Stock", and an O
      // at position 8 is no digit the sequence takes (0 gives no sequence either).
      {"RO23N0A123456", std::nullopt},
      {"RM23N0AO23456", std::nullopt},
      // An O in the year that changes no line: this car decodes fully with it, so it is left,
      // and with dashes only the dashes go.
      {"PM23AOA123456", std::nullopt},
      {"PM23-AOA-123456", "PM23AOA123456"},
      // Two ways as good, so neither is offered: with "VIN " kept and the year's I read as 1,
      // Valiant, 1971, engine D and Belvidere are known; with the prefix dropped, Dodge, 1969,
      // engine E and the sequence 023456. Four lines and one change each.
      {"VIN DI4AE9S123456", std::nullopt},
      // Nothing to do: a full decode, a VIN of a later car, a lower-case VIN (not ours to fold).
      {"RM23N0A123456", std::nullopt},
      {"2A4GM684X6R632476", std::nullopt},  // 17-character VIN, check digit X
      {"rm23n0a123456", std::nullopt},
      {"", std::nullopt},
      // Pasted whole, past the window's 24 characters. RM23V0A179697: Plymouth RoadRunner
      // hardtop, 440 3x2bbl V8 (V with year 0: 390HP), 1970, Lynch Road, 179697.
      {"R-M-2-3-V-0-A-1-7-9-6-9-7", "RM23V0A179697", "separators dropped"},
      {"VIN:RM23V0A179697, 440-6", "RM23V0A179697",
       "the label \"VIN:\" dropped; the VIN-shaped word \"RM23V0A179697\" taken from the line"},
      {"\xA0RM23V0A179697", "RM23V0A179697", "separators dropped"},  // a web page's no-break space
      {"VIN #: RM23-V0A-179697", "RM23V0A179697", "the label \"VIN #:\" dropped; separators dropped"},
      {"Serial: RM23V0A179697", "RM23V0A179697", "the label \"Serial:\" dropped"},
      {"\"RM23V0A179697\"", "RM23V0A179697", "separators dropped"},
      {"\x93RM23V0A179697\x94", "RM23V0A179697", "separators dropped"},  // typographic quotes
      {"RM23\x96V0A\x96" "179697", "RM23V0A179697", "separators dropped"},  // en dashes
      {"RM23?V0A?179697", "RM23V0A179697", "separators dropped"},  // thin spaces, no 1252 byte
      {"VIN NO. RM23V0A179697", "RM23V0A179697", "the label \"VIN NO.\" dropped"},
      // A newsletter's and a registry's line: the one VIN-shaped word. RM23U0A174597 and
      // RM23U0A169451: RoadRunner hardtop, 440 4bbl V8 375HP, 1970, Lynch Road.
      {"1970 EV2 SUPERBIRD RM23UOA174597", "RM23U0A174597",
       "the VIN-shaped word \"RM23UOA174597\" taken from the line; the O at position 6 read as 0"},
      {"LOT F221 - RM23U0A169451, 440 4-BBL", "RM23U0A169451",
       "the VIN-shaped word \"RM23U0A169451\" taken from the line"},
      // Two words as good: neither is offered.
      {"LOT 7: RM23V0A179697 OR RM23U0A174597", std::nullopt},
      // The 0 at position 2 read as the series letter O, Super Stock: said so.
      {"R021N0A123456", "RO21N0A123456", "the 0 at position 2 read as O"},
      {"RM23-UOA-174597", "RM23U0A174597", "separators dropped; the O at position 6 read as 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "entry \"" << c.entry << "\"");
    const std::optional<VinSuggestion> got = SuggestPastedVin(c.entry);
    EXPECT_EQ(got.has_value(), c.want.has_value());
    if (got && c.want) {
      EXPECT_EQ(got->vin, *c.want);
      if (!c.changes.empty()) {
        EXPECT_EQ(got->changes, c.changes);
      }
    }
  }
}

struct WantProblem {
  WantProblem(Kind k, int at = 0, std::optional<VinLine> l = std::nullopt)
      : kind(k), position(at), line(l) {}
  Kind kind;
  int position;
  std::optional<VinLine> line;
};

TEST(CheckVin, ReasonsMostTellingFirst) {
  struct Case {
    std::string_view entry;
    std::vector<WantProblem> want;
  };
  const Case cases[] = {
      {"RM23N0A123456", {}},  // the full decode of the rule tables' own example
      {"PM23AOA123456", {}},  // O for 0, but every line known: ok
      // Public pages, O for 0: the year reads 1970, the model and the engine are left unknown.
      {"RM23UOA174597",
       {{Kind::kUnknownCode, 6, VinLine::kModel}, {Kind::kUnknownCode, 6, VinLine::kEngine}}},
      {"WS23UOA224126", {{Kind::kUnknownCode, 6, VinLine::kEngine}}},
      // O for 0, with the model read from the O: the year rule reads O as 1970, but the model
      // rules compare position 6 literally, so X P and J H (with engine J) fall to their "any
      // other" rows, Charger and Challenger, where the 0 gives 500 and T/A; engine codes G and J
      // have no row for O.
      {"XP29GOG178701",
       {{Kind::kUnknownCode, 6, VinLine::kEngine}, {Kind::kReadFromLetter, 6, VinLine::kModel}}},
      {"JH23JOB279467",
       {{Kind::kUnknownCode, 6, VinLine::kEngine}, {Kind::kReadFromLetter, 6, VinLine::kModel}}},
      // Constructed: every line known, but the model is X P's "any other" row; engine A gives
      // its other-years text for the O and the 0 alike.
      {"XP29AOA123456", {{Kind::kReadFromLetter, 6, VinLine::kModel}}},
      // Constructed: a fender tag's line, a body code and groups of digits after blanks.
      {"PP23 41 5 53 818 193128", {{Kind::kFenderTag}, {Kind::kLength}}},
      // Constructed: a VIN written in groups is no tag line: the engine letter U follows the
      // body code. The blank is at position 5, U at 6, 0 at 7 (no plant code) and A at 8.
      {"RM23 U0A 174597",
       {{Kind::kLength},
        {Kind::kUnknownCode, 5, VinLine::kEngine},
        {Kind::kUnknownCode, 6, VinLine::kModelYear},
        {Kind::kUnknownCode, 6, VinLine::kModel},
        {Kind::kUnknownCode, 7, VinLine::kAssemblyPlant},
        {Kind::kUnknownCode, 8, VinLine::kSequence}}},
      // Registry, without its dashes: body code 43 and engine code K are in no table.
      {"PP43K3D148853",
       {{Kind::kUnknownCode, 3, VinLine::kBodyStyle}, {Kind::kUnknownCode, 5, VinLine::kEngine}}},
      // Registry, dashes in: 15 characters; position 5 holds a dash, position 6 the H, the
      // sequence a dash at position 9.
      {"RP23-H61-240525",
       {{Kind::kLength},
        {Kind::kUnknownCode, 5, VinLine::kEngine},
        {Kind::kUnknownCode, 6, VinLine::kModelYear},
        {Kind::kUnknownCode, 6, VinLine::kModel},
        {Kind::kUnknownCode, 9, VinLine::kSequence}}},
      // Constructed: a make code no table has leaves make, model and engine (N 0 M names R
      // and W only) unknown, all three at position 1.
      {"QM23N0A123456",
       {{Kind::kUnknownCode, 1, VinLine::kMake},
        {Kind::kUnknownCode, 1, VinLine::kModel},
        {Kind::kUnknownCode, 1, VinLine::kEngine}}},
      // Constructed: cut short and too long.
      {"RM23N0A12", {{Kind::kLength}, {Kind::kUnknownCode, 10, VinLine::kSequence}}},
      {"RM23N0A1234567", {{Kind::kLength}}},
      // Public page, a 2006 car's: 17 characters, check digit X at position 9 (the weighted
      // sum of its values is 417, 417 mod 11 = 10).
      {"2A4GM684X6R632476", {{Kind::kModernVin}, {Kind::kLength}}},
      // Constructed: the same with a prefix and dashes is still a later car's.
      {"VIN: 2A4GM-684X6R-632476", {{Kind::kModernVin}, {Kind::kLength}}},
      // The same with a wrong check digit: no modern VIN, and with digits for its make code
      // (position 1) and a letter in the body code (position 4), not one of these either.
      {"2A4GM68456R632476", {{Kind::kNotThisMaker}, {Kind::kLength}}},
      // Constructed truck serial: a number where a car has its series letter (position 2)
      // and a letter in the body code (position 4).
      {"D14AE9S123456", {{Kind::kNotThisMaker}}},
      // Constructed 1964 serial: ten digits, so digits at positions 1, 2 and 5 where these
      // VINs have letters.
      {"3341123456", {{Kind::kNotThisMaker}, {Kind::kLength}}},
      // Constructed VIN in the 1979 layout: thirteen positions as here, but its car line N and
      // body code 22 are in none of these years' tables (the year 9 reads as 1969).
      {"NL22G9B123456", {{Kind::kNotThisMaker}}},
      // Constructed: typed in lower case, which no rule knows, but still laid out as ours.
      {"rm23n0a123456",
       {{Kind::kUnknownCode, 1, VinLine::kMake},
        {Kind::kUnknownCode, 1, VinLine::kModel},
        {Kind::kUnknownCode, 5, VinLine::kEngine},
        {Kind::kUnknownCode, 7, VinLine::kAssemblyPlant}}},
      // Constructed: one slip in the car line alone is a VIN with an unknown make code.
      {"NM23N0A123456",
       {{Kind::kUnknownCode, 1, VinLine::kMake},
        {Kind::kUnknownCode, 1, VinLine::kModel},
        {Kind::kUnknownCode, 1, VinLine::kEngine}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "entry \"" << c.entry << "\"");
    const VinCheck check = CheckVin(c.entry);
    EXPECT_EQ(check.ok(), c.want.empty());
    ASSERT_EQ(check.problems.size(), c.want.size());
    for (std::size_t i = 0; i < c.want.size(); ++i) {
      SCOPED_TRACE(check.problems[i].text);
      EXPECT_EQ(check.problems[i].kind, c.want[i].kind);
      EXPECT_EQ(check.problems[i].position, c.want[i].position);
      EXPECT_EQ(check.problems[i].line, c.want[i].line);
    }
  }
}

TEST(CheckVin, TextsForPeople) {
  const struct {
    std::string_view entry;
    std::size_t problem;
    std::string_view text;
  } cases[] = {
      {"2A4GM684X6R632476", 0, "a 17-character VIN of a 1981 or later car"},
      {"2A4GM684X6R632476", 1, "it has 17 characters; a VIN of these cars has 13"},
      {"D14AE9S123456", 0, "not a 1966-1974 Chrysler-Corporation VIN"},
      {"RM23UOA174597", 1,
       "engine unknown: engine code U is known, but not with year O at position 6"},
      {"XS29BOA123456", 0,
       "engine unknown: engine code B is known, but not with year O at position 6"},
      {"XP29GOG178701", 1,
       "model Charger is read from the letter O at position 6; with the digit 0 it is 500"},
      {"JH23JOB279467", 1,
       "model Challenger is read from the letter O at position 6; with the digit 0 it is T/A"},
      {"PP23 41 5 53 818 193128", 0,
       "it looks like a fender tag (body code plate) line, not a VIN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "entry \"" << c.entry << "\"");
    const VinCheck check = CheckVin(c.entry);
    ASSERT_GT(check.problems.size(), c.problem);
    EXPECT_EQ(check.problems[c.problem].text, c.text);
  }
}

struct WantLine {
  std::string_view positions;
  std::string_view reading;
};

void ExpectExplanation(std::string_view entry, const std::vector<WantLine>& want) {
  SCOPED_TRACE(testing::Message() << "entry \"" << entry << "\"");
  const std::vector<LineExplanation> got = ExplainVin(entry);
  ASSERT_EQ(got.size(), static_cast<std::size_t>(kVinLineCount));
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].line, static_cast<VinLine>(i));
    EXPECT_EQ(got[i].positions, want[i].positions);
    EXPECT_EQ(got[i].reading, want[i].reading);
  }
}

TEST(ExplainVin, AFullDecodeLineByLine) {
  // The rule tables' own example: engine N in 1970 with series M and car line R.
  ExpectExplanation("RM23N0A123456",
                    {{"6", "year code 0: 1970"},
                     {"1 and 6", "make code R with year 0: Belvedere"},
                     {"1, 2 and 6", "make code R with series M and year 0: RoadRunner"},
                     {"3 and 4", "body style code 23: 2-door Hard Top"},
                     {"1, 2, 5 and 6",
                      "engine code N with year 0, series M and make code R: 383 4bbl V8, "
                      "RoadRunner, 335HP"},
                     {"7", "plant code A: Lynch Road, Detroit, MI"},
                     {"8 to 13", "sequence 023456 (the 1 at position 8 stands for 0)"}});
}

TEST(ExplainVin, WhyALineIsUnknown) {
  // Forum VIN with O for 0: the year reads it, the model and the engine rules do not.
  ExpectExplanation(
      "RM23UOA174597",
      {{"6", "year code O (read as 0): 1970"},
       {"1 and 6", "make code R with year O: Belvedere"},
       {"1, 2 and 6", "make code R with series M is known, but not with year O at position 6"},
       {"3 and 4", "body style code 23: 2-door Hard Top"},
       {"5 and 6", "engine code U is known, but not with year O at position 6"},
       {"7", "plant code A: Lynch Road, Detroit, MI"},
       {"8 to 13", "sequence 074597 (the 1 at position 8 stands for 0)"}});
  // Constructed: no code fits anywhere but the make.
  ExpectExplanation(
      "DX43O5K7ABC",
      {{"6", "year code 5 at position 6 is not a year code"},
       {"1", "make code D: Dodge"},
       {"1 and 2", "make code D is known, but not with series X at position 2"},
       {"3 and 4", "body style code 43 at positions 3 and 4 is not a body style code"},
       {"5", "engine code O at position 5 is not an engine code"},
       {"7", "plant code K at position 7 is not a plant code"},
       {"8 to 13",
        "a sequence begins at position 8 with 1 to 6 (standing for 0 to 5), not with 7"}});
  // Constructed: rows that ask for more than the year (J in 1970 only with J H or B S).
  ExpectExplanation(
      "JS23J0A1234",
      {{"6", "year code 0: 1970"},
       {"1", "make code J: Challenger"},
       {"1, 2 and 6", "make code J with series S and year 0: R/T"},
       {"3 and 4", "body style code 23: 2-door Hard Top"},
       {"1, 2, 5 and 6",
        "engine code J with year 0 and series S is known, but not with make code J at position 1"},
       {"7", "plant code A: Lynch Road, Detroit, MI"},
       {"8 to 13",
        "sequence 0234 is cut short: the text ends before position 12, and a sequence has six "
        "digits"}});
  // A single character: the car line alone (no position 6, so not 1 to 4: Belvedere).
  ExpectExplanation(
      "R",
      {{"6", "there is no year code: the text ends before position 6"},
       {"1 and 6", "make code R with no year: Belvedere"},
       {"1 and 2",
        "make code R is known, but not without a series letter: the text ends before position 2"},
       {"3 and 4", "there is no body style code: the text ends before position 3"},
       {"5", "there is no engine code: the text ends before position 5"},
       {"7", "there is no plant code: the text ends before position 7"},
       {"8 to 13", "there is no sequence: the text ends before position 8"}});
}

TEST(ExplainVin, CharactersThatAreNoCodeAreQuoted) {
  const std::vector<LineExplanation> got = ExplainVin("RP23-H61-240525");
  EXPECT_EQ(got[static_cast<std::size_t>(VinLine::kEngine)].reading,
            "engine code '-' at position 5 is not an engine code");
  EXPECT_EQ(got[static_cast<std::size_t>(VinLine::kSequence)].reading,
            "sequence digit '-' at position 9 is not a digit");
  EXPECT_EQ(ExplainVin("RM23\x1b")[static_cast<std::size_t>(VinLine::kEngine)].reading,
            "engine code byte 0x1B at position 5 is not an engine code");
  // A NUL in the sequence, and a Windows-1252 letter (\xE9, e acute) as the plant.
  using namespace std::string_view_literals;
  const std::vector<LineExplanation> odd = ExplainVin("RM23N0\xE9" "1\0" "3456"sv);
  EXPECT_EQ(odd[static_cast<std::size_t>(VinLine::kAssemblyPlant)].reading,
            "plant code '\xE9' at position 7 is not a plant code");
  EXPECT_EQ(odd[static_cast<std::size_t>(VinLine::kSequence)].reading,
            "sequence digit byte 0x00 at position 9 is not a digit");
}

// Whether the positions as the explanation writes them ("1, 2 and 6", "8 to 13") hold
// `position`.
bool Names(std::string_view positions, int position) {
  int first = 0;
  int last = 0;
  if (std::sscanf(std::string(positions).c_str(), "%d to %d", &first, &last) == 2) {
    return position >= first && position <= last;
  }
  std::string numbers(positions);
  std::replace_if(numbers.begin(), numbers.end(), [](char c) { return c < '0' || c > '9'; }, ' ');
  std::istringstream words(numbers);
  for (int named = 0; words >> named;) {
    if (named == position) return true;
  }
  return false;
}

// Every combination of the codes the tables name at positions 1, 2, 5 and 6, with a few
// characters that no table names; the body, plant and sequence taken in turn. A full decode gets
// no suggestion and passes the check; any other VIN of these gets a problem for each unknown
// line, at a position the line reads, and an explanation of every line.
TEST(VinAdvice, SweepOfTheCodes) {
  const std::string_view makes = "BCDJLPRVWXYQ";
  const std::string_view series = "GKNOTHLMPSX0";
  const std::string_view engines = "ABCDEFGHJLMNPRTUVZK";
  const std::string_view years = "67890O12345";
  const std::string_view bodies[] = {"21", "23", "27", "29", "41", "45", "46", "43"};
  const std::string_view plants = "A1B2C3D4E5F6G7HP8R90";
  const std::string_view sequences[] = {"123456", "7O3456", "1234", "12Q456"};
  std::size_t turn = 0;
  int full = 0;
  for (const char make : makes) {
    for (const char serie : series) {
      for (const char engine : engines) {
        for (const char year : years) {
          const std::string_view body = bodies[turn % std::size(bodies)];
          const char plant = plants[turn % plants.size()];
          const std::string_view sequence = sequences[turn / std::size(bodies) % 4];
          ++turn;
          const std::string vin = std::string{make, serie} + std::string(body) +
                                  std::string{engine, year, plant} + std::string(sequence);
          SCOPED_TRACE(vin);
          const DecodedVehicle decoded = DecodeVin(VinEntry(vin));
          const VinCheck check = CheckVin(vin);
          if (KnownLineCount(decoded) == kVinLineCount) {
            ++full;
            EXPECT_FALSE(SuggestVin(vin).has_value());
            // The O at position 6 is the one letter that can stand for a digit here.
            if (year != 'O') {
              EXPECT_TRUE(check.ok());
            }
            for (const VinProblem& problem : check.problems) {
              EXPECT_EQ(problem.kind, Kind::kReadFromLetter) << problem.text;
              EXPECT_EQ(problem.position, 6);
            }
            continue;
          }
          ASSERT_FALSE(check.ok());
          const std::vector<LineExplanation> explained = ExplainVin(vin);
          for (const LineExplanation& line : explained) {
            EXPECT_FALSE(line.positions.empty());
            EXPECT_FALSE(line.reading.empty());
          }
          if (check.problems.front().kind == Kind::kNotThisMaker) continue;
          for (const LineExplanation& line : explained) {
            const auto problem = std::find_if(
                check.problems.begin(), check.problems.end(),
                [&](const VinProblem& p) {
                  return p.kind == Kind::kUnknownCode && p.line == line.line;
                });
            EXPECT_EQ(problem != check.problems.end(), !LineKnown(decoded, line.line));
            if (problem != check.problems.end()) {
              EXPECT_TRUE(Names(line.positions, problem->position))
                  << line.positions << " / " << problem->text;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(full, 200);
}

// The explanation reads the rows itself; for every line it calls known, it ends in the text
// that DecodeVin gave.
TEST(VinAdvice, ExplanationReadsTheRowDecodeVinChose) {
  const std::string_view makes = "BCDJLPRVWXYQ";
  const std::string_view series = "GKNOTHLMPSX0";
  const std::string_view engines = "ABCDEFGHJLMNPRTUVZK";
  const std::string_view years = "67890O12345";
  for (const char make : makes) {
    for (const char serie : series) {
      for (const char engine : engines) {
        for (const char year : years) {
          const std::string vin = std::string{make, serie} + "23" + std::string{engine, year} +
                                  "A123456";
          const DecodedVehicle decoded = DecodeVin(VinEntry(vin));
          const std::vector<LineExplanation> explained = ExplainVin(vin);
          SCOPED_TRACE(vin);
          const struct {
            VinLine line;
            std::string_view text;
          } lines[] = {{VinLine::kMake, decoded.make.view()},
                       {VinLine::kModel, decoded.model.view()},
                       {VinLine::kEngine, decoded.engine.view()}};
          for (const auto& line : lines) {
            if (!LineKnown(decoded, line.line)) continue;
            EXPECT_TRUE(explained[static_cast<std::size_t>(line.line)].reading.ends_with(
                ": " + std::string(line.text)));
          }
        }
      }
    }
  }
}

TEST(LineKnown, FallbackTextsEmptyFieldsAndSequences) {
  // Constructed: engine B with the year 5 falls to the row that itself gives "Unknown
  // Engine"; model R M 5 to the row that gives no text; the sequence 0-2405 has a dash.
  const DecodedVehicle dashed = DecodeVin(VinEntry("RM23B5A1-2405"));
  EXPECT_FALSE(LineKnown(dashed, VinLine::kEngine));
  EXPECT_FALSE(LineKnown(dashed, VinLine::kModel));
  EXPECT_FALSE(LineKnown(dashed, VinLine::kModelYear));
  EXPECT_FALSE(LineKnown(dashed, VinLine::kSequence));
  EXPECT_TRUE(LineKnown(dashed, VinLine::kMake));
  EXPECT_EQ(KnownLineCount(dashed), 3);  // make, body style, plant
  EXPECT_EQ(KnownLineCount(DecodeVin(VinEntry("RM23N0A12345"))), 6);  // five-digit sequence
  EXPECT_EQ(KnownLineCount(DecodeVin(VinEntry(""))), 0);
}

}  // namespace
}  // namespace fendral
