// vindecode end to end: the built program, run with arguments and standard input, judged by
// its output, its messages and its exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"

namespace fendral {
namespace {

using testing::ProgramResult;
using testing::RunProgram;

ProgramResult Vindecode(std::vector<std::string> args, const std::string& input = {}) {
  args.insert(args.begin(), VINDECODE_PATH);
  return RunProgram(args, input);
}

const std::string kFullText =
    "VIN:            RM23N0A123456\n"
    "Model year:     1970\n"
    "Make:           Belvedere\n"
    "Model:          RoadRunner\n"
    "Body style:     2-door Hard Top\n"
    "Engine:         383 4bbl V8, RoadRunner, 335HP\n"
    "Assembly plant: Lynch Road, Detroit, MI\n"
    "Sequence:       023456\n";
const std::string kFullJson =
    R"({"vin":"RM23N0A123456","modelYear":"1970","make":"Belvedere","model":"RoadRunner",)"
    R"("bodyStyle":"2-door Hard Top","engine":"383 4bbl V8, RoadRunner, 335HP",)"
    R"("assemblyPlant":"Lynch Road, Detroit, MI","sequence":"023456"})"
    "\n";
const std::string kCsvHeader = "vin,modelYear,make,model,bodyStyle,engine,assemblyPlant,sequence\r\n";
const std::string kFullCsv =
    "RM23N0A123456,1970,Belvedere,RoadRunner,2-door Hard Top,"
    "\"383 4bbl V8, RoadRunner, 335HP\",\"Lynch Road, Detroit, MI\",023456\r\n";
const std::string kShortText =
    "VIN:            R\n"
    "Model year:     Unknown Year\n"
    "Make:           Belvedere\n"
    "Model:\n"
    "Body style:     Unknown body style\n"
    "Engine:         Unknown Engine\n"
    "Assembly plant: Unknown assembly plant\n"
    "Sequence:\n";

// Each format on the same small input, from arguments and from standard input alike.
TEST(Vindecode, Formats) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string want;
  };
  const Case cases[] = {
      {{"RM23N0A123456"}, "", kFullText},
      {{"RM23N0A123456", "R"}, "", kFullText + "\n" + kShortText},
      {{}, "RM23N0A123456\nR\n", kFullText + "\n" + kShortText},
      {{"-"}, "RM23N0A123456\n", kFullText},
      {{"--format=json", "RM23N0A123456"}, "", kFullJson},
      {{"--format", "json"}, "RM23N0A123456\n", kFullJson},
      {{"-f", "csv", "RM23N0A123456"}, "", kCsvHeader + kFullCsv},
      {{"-fcsv"}, "", kCsvHeader},
      {{"--", "-f"}, "", "VIN:            -F\n"
                         "Model year:     Unknown Year\n"
                         "Make:           Unknown make\n"
                         "Model:\n"
                         "Body style:     Unknown body style\n"
                         "Engine:         Unknown Engine\n"
                         "Assembly plant: Unknown assembly plant\n"
                         "Sequence:\n"},
      {{"--version"}, "", "vindecode 2.01\n"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = Vindecode(c.args, c.input);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, c.want);
    EXPECT_EQ(result.err, "");
  }
}

// What the entry field would do to a line, and --raw, seen through the JSON "vin" value.
TEST(Vindecode, TakesEntriesAsTheWindowDoes) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::vector<std::string> vins;
  };
  const Case cases[] = {
      {{}, " \t rm23n0a123456 \t \n", {"RM23N0A123456"}},
      {{}, "RM23N0A123456\r\nR\r\n", {"RM23N0A123456", "R"}},
      {{}, "\n   \n\t\nR", {"R"}},  // empty lines skipped, last line without LF kept
      {{}, "R M\n", {"R M"}},
      {{}, "abcdefghijklmnopqrstuvwxyz\n", {"ABCDEFGHIJKLMNOPQRSTUVWX"}},
      {{}, "R\r", {"R\\u000D"}},  // a lone CR is part of the line
      {{}, "R\rM\n", {"R\\u000DM"}},
      {{}, "ABCDEFGHIJKLMNOPQRSTUVW    \n", {"ABCDEFGHIJKLMNOPQRSTUVW"}},
      {{}, "ABCDEFGHIJKLMNOPQRSTUVW    X\n", {"ABCDEFGHIJKLMNOPQRSTUVW "}},
      {{"--raw"}, " rm23 \r\n", {" rm23 "}},
      {{"--raw"}, "abcdefghijklmnopqrstuvwxyz\n\n", {"abcdefghijklmnopqrstuvwx"}},
      {{" rm23n0a123456 "}, "", {"RM23N0A123456"}},
      {{"--raw", " rm23 "}, "", {" rm23 "}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("--format=json");
    const ProgramResult result = Vindecode(args, c.input);
    std::string want;
    for (const std::string& vin : c.vins) want += "{\"vin\":\"" + vin + "\"";
    std::string got;
    for (std::size_t at = 0; (at = result.out.find("{\"vin\":\"", at)) != std::string::npos;) {
      const std::size_t end = result.out.find("\",\"modelYear\"", at);
      got += result.out.substr(at, end + 1 - at);
      at = end;
    }
    EXPECT_EQ(got, want) << "input \"" << c.input << '"';
    EXPECT_EQ(result.exitStatus, 0);
  }
}

// Bytes from the input that a terminal or a JSON or CSV reader would misread.
TEST(Vindecode, EscapesWhatTheInputHolds) {
  struct Case {
    std::string format;
    std::string input;
    std::string wantInOutput;
  };
  const Case cases[] = {
      {"text", "R\x1b]0;x\x07\n", "VIN:            R\\x1B]0;x\\x07\n"},
      {"text", "R\\\xe9\n", "VIN:            R\\\\\\xE9\n"},
      {"json", "R\"\\\x01\x7f\xe9\xff\n", R"("vin":"R\"\\\u0001\u007F)" "\xc3\xa9\xc3\xbf\""},
      {"csv", "R,\"M\n", "\"R,\"\"M\",Unknown Year,"},
      {"csv", "RM23N0A1\r3\n", "\"RM23N0A1\r3\",1970,"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = Vindecode({"--raw", "--format=" + c.format}, c.input);
    EXPECT_NE(result.out.find(c.wantInOutput), std::string::npos) << result.out;
  }
}

TEST(Vindecode, UsageErrorsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string wantErr;
  };
  const Case cases[] = {
      {{"--bogus", "R"}, "vindecode: unknown option: --bogus\n"},
      {{"-x"}, "vindecode: unknown option: -x\n"},
      {{"--format=xml", "R"}, "vindecode: unknown format (choose text, json or csv): xml\n"},
      {{"-f"}, "vindecode: option needs a value: -f\n"},
      {{"--format"}, "vindecode: option needs a value: --format\n"},
      {{"--raw=1"}, "vindecode: option takes no value: --raw\n"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = Vindecode(c.args);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.wantErr);
  }
}

TEST(Vindecode, HelpShowsAnExample) {
  const ProgramResult result = Vindecode({"--help"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out.rfind("Usage: vindecode [OPTION...] [VIN...]\n", 0), 0U);
  EXPECT_NE(result.out.find("$ vindecode --format=csv RM23N0A123456"), std::string::npos);
  EXPECT_NE(result.out.find("\n      --               end the options"), std::string::npos);
}

// When the reader goes away, SIGPIPE ends it with no message, as coreutils: 141 in the shell.
TEST(Vindecode, EndsBySigpipeWhenTheReaderGoesAway) {
  const std::string command = std::string("yes RM23N0A123456 | { ") + VINDECODE_PATH +
                              "; echo \"status $?\" >&2; } | head -c 1 >/dev/null";
  const ProgramResult result = RunProgram({"/bin/sh", "-c", command});
  EXPECT_EQ(result.err, "status 141\n");
}

TEST(Vindecode, FailsLoudlyWhenOutputCannotBeWritten) {
  for (const char* argument : {"RM23N0A123456", "--help", "--version"}) {
    const ProgramResult result = RunProgram({VINDECODE_PATH, argument}, {}, "/dev/full");
    EXPECT_EQ(result.exitStatus, 1) << argument;
    EXPECT_EQ(result.err, "vindecode: standard output: No space left on device\n") << argument;
  }
}

TEST(Vindecode, FailsLoudlyWhenInputCannotBeRead) {
  const ProgramResult result =
      RunProgram({"/bin/sh", "-c", std::string("exec ") + VINDECODE_PATH + " < /"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "vindecode: standard input: Is a directory\n");
}

TEST(Vindecode, StopsQuietlyWhenTheReaderGoesAway) {
  const ProgramResult result = RunProgram(
      {"/bin/sh", "-c",
       std::string("yes RM23N0A123456 | head -n 300000 | ") + VINDECODE_PATH + " | head -n 1"});
  EXPECT_EQ(result.out, "VIN:            RM23N0A123456\n");
  EXPECT_EQ(result.err, "");
}

// A line of 200 MB costs no more memory than a short one, and only its start is the entry.
TEST(Vindecode, MemoryStaysFlatForAVeryLongLine) {
  const std::string program = std::string("exec ") + VINDECODE_PATH + " -f csv";
  const ProgramResult shortLine =
      RunProgram({"/bin/sh", "-c", "printf 'rm23n0a1\\n' | " + program});
  const ProgramResult longLine = RunProgram(
      {"/bin/sh", "-c",
       "{ printf ' rm23n0a1'; head -c 200000000 /dev/zero | tr '\\0' 7; printf '\\nR\\n'; } | " +
           program});
  EXPECT_EQ(longLine.exitStatus, 0);
  EXPECT_EQ(longLine.out, kCsvHeader +
                              "RM23N0A17777777777777777,1970,Belvedere,RoadRunner,"
                              "2-door Hard Top,\"383 4bbl V8, RoadRunner, 335HP\","
                              "\"Lynch Road, Detroit, MI\",077777\r\n"
                              "R,Unknown Year,Belvedere,,Unknown body style,Unknown Engine,"
                              "Unknown assembly plant,\r\n");
  EXPECT_LT(longLine.maxResidentKiB, shortLine.maxResidentKiB + 4096);
}

}  // namespace
}  // namespace fendral
