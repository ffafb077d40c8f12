// vindecode end to end: the built program, run with arguments and standard input, judged by
// its output, its messages and its exit status.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "run_program.h"
#include "vin_entry.h"

namespace fendral {
namespace {

using testing::ProgramResult;
using testing::RunProgram;

ProgramResult Vindecode(std::vector<std::string> args, const std::string& input = {}) {
  args.insert(args.begin(), VINDECODE_PATH);
  return RunProgram(args, input);
}

std::string FileContents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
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
      {{"--version"}, "",
       "vindecode 2.01\n"
       "Copyright (C) 1998 Harrowind <vin@example.com>\n"
       "License: proprietary. All rights reserved.\n"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = Vindecode(c.args, c.input);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, c.want);
    EXPECT_EQ(result.err, "");
  }
}

// What is kept of a line, and --raw, seen through the JSON "vin" value.
TEST(Vindecode, TakesEntriesFromLines) {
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
      {{}, "RM23N0A123456\rR\r", {"RM23N0A123456", "R"}},  // classic Mac line endings
      {{}, "R\rM\n", {"R", "M"}},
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

// Bytes from the input that a terminal or a JSON or CSV reader would misread (a CR reaches a
// value only from an argument: in input it ends the line).
TEST(Vindecode, EscapesWhatTheInputHolds) {
  struct Case {
    std::string format;
    std::string entry;
    std::string wantInOutput;
  };
  const Case cases[] = {
      {"text", "R\x1b]0;x\x07", "VIN:            R\\x1B]0;x\\x07\n"},
      {"text", "R\\\xe9", "VIN:            R\\\\\xC3\xA9\n"},
      {"json", "R\"\\\x01\x7f\xe9\xff", R"("vin":"R\"\\\u0001\u007F)" "\xc3\xa9\xc3\xbf\""},
      {"csv", "R,\"M", "\"R,\"\"M\",Unknown Year,"},
      {"csv", "RM23N0A1\r3", "\"RM23N0A1\r3\",1970,"},
      // The sequence carries the entry's bytes too.
      {"text", "RM23N0A1\x7f\\", "Sequence:       0\\x7F\\\\\n"},
      {"json", "RM23N0A1\x1b\"\\", R"("sequence":"0\u001B\"\\"})" "\n"},
      {"csv", "RM23N0A1,\"", ",\"0,\"\"\"\r\n"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = Vindecode({"--raw", "--format=" + c.format, c.entry});
    EXPECT_NE(result.out.find(c.wantInOutput), std::string::npos) << result.out;
  }
}

// Every format writes what the entry holds as the characters it stands for, in UTF-8: read
// from UTF-8 (the euro sign, the en dash, e acute), or with --raw as the Windows-1252 bytes the
// decoder reads, where 0x81 names no character and stands for U+0081, a control that text and
// JSON escape. The check's words quote the entry's characters the same way.
TEST(Vindecode, WritesTheCharactersReadInUtf8) {
  const std::string euro = "\xE2\x82\xAC", dash = "\xE2\x80\x93", eAcute = "\xC3\xA9";
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string wantInOutput;
  };
  const Case cases[] = {
      {{"-ftext"}, "R" + euro + dash + eAcute + "\n", "VIN:            R" + euro + dash + eAcute + "\n"},
      {{"-fjson"}, "R" + euro + dash + eAcute + "\n", "{\"vin\":\"R" + euro + dash + eAcute + "\","},
      {{"-fcsv"}, "R" + euro + dash + eAcute + "\n",
       "\r\nR" + euro + dash + eAcute + ",Unknown Year,"},
      {{"--raw", "-ftext"}, "R\x80\x96\xE9\x81\n", "VIN:            R" + euro + dash + eAcute + "\\x81\n"},
      {{"--raw", "-fjson"}, "R\x80\x96\xE9\x81\n",
       "{\"vin\":\"R" + euro + dash + eAcute + "\\u0081\","},
      {{"--raw", "-fcsv"}, "R\x80\x96\xE9\x81\n",
       "\r\nR" + euro + dash + eAcute + "\xC2\x81,Unknown Year,"},
      {{"--check", "-ftext"}, "RM23N0A12345" + eAcute + "\n",
       "Check:          sequence unknown: sequence digit '" + eAcute + "' at position 13 is not a "
       "digit\n"},
      {{"--check", "-fcsv"}, "RM23N0A12345" + euro + "\n",
       ",sequence unknown: sequence digit '" + euro + "' at position 13 is not a digit\r\n"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = Vindecode(c.args, c.input);
    EXPECT_NE(result.out.find(c.wantInOutput), std::string::npos) << result.out;
    EXPECT_EQ(result.exitStatus, 0) << result.out;
  }
}

// With --column, a CSV row's cells are copied as they came (UTF-8) and its decoded VIN is
// written in UTF-8 too: one line, one encoding.
TEST(Vindecode, WritesACopiedRowAndItsDecodeInOneEncoding) {
  const ProgramResult result =
      Vindecode({"--column=VIN", "-fcsv"}, "Owner,VIN\r\nRen\xC3\xA9" "e,R\xE2\x82\xAC\r\n");
  EXPECT_EQ(result.out,
            "Owner,VIN,vin,modelYear,make,model,bodyStyle,engine,assemblyPlant,sequence\r\n"
            "Ren\xC3\xA9" "e,R\xE2\x82\xAC,R\xE2\x82\xAC,Unknown Year,Belvedere,,Unknown body style,"
            "Unknown Engine,Unknown assembly plant,\r\n");
  EXPECT_EQ(result.exitStatus, 0);
}

// The first field of each CSV record, as written: quoted fields may hold commas.
std::vector<std::string> FirstCsvFields(const std::string& out) {
  std::vector<std::string> fields;
  std::size_t at = out.find("\r\n") + 2;  // after the header
  while (at < out.size()) {
    std::size_t end = at;
    if (out[at] == '"') {
      for (end = at + 1; out[end] != '"' || out[end + 1] == '"'; end += out[end] == '"' ? 2 : 1) {
      }
      ++end;
    } else {
      end = out.find(',', at);
    }
    fields.push_back(out.substr(at, end - at));
    at = out.find("\r\n", end) + 2;
  }
  return fields;
}

// A VIN that a spreadsheet would take for a formula gets an apostrophe before it, and is then
// quoted as any field; --csv-raw writes it as it is. Input from standard input, but a CR,
// which ends a line there, from an argument.
TEST(Vindecode, GuardsCsvFieldsThatBeginAsFormulas) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {{}, "=cmd|' /C calc'!A0\n@SUM(1+1)\n", {"'=CMD|' /C CALC'!A0", "'@SUM(1+1)"}},
      {{}, "+1\n-1\n=1,2\n=\"x\"\n", {"'+1", "'-1", "\"'=1,2\"", "\"'=\"\"X\"\"\""}},
      {{}, "R=1\nR-1,\n", {"R=1", "\"R-1,\""}},  // only a first byte counts
      {{"--raw"}, "\t=1\n \t=1\n", {"'\t=1", " \t=1"}},
      {{"--raw", "\rR"}, "", {"\"'\rR\""}},
      {{"--csv-raw"}, "=cmd|' /C calc'!A0\n=1,2\n", {"=CMD|' /C CALC'!A0", "\"=1,2\""}},
      {{"--csv-raw", "--raw", "\t@1"}, "", {"\t@1"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "--format=csv");
    const ProgramResult result = Vindecode(args, c.input);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(FirstCsvFields(result.out), c.want) << "input \"" << c.input << '"';
  }
  // The other formats show the bytes as they are.
  EXPECT_EQ(Vindecode({"--format=json"}, "=1\n").out.rfind(R"({"vin":"=1",)", 0), 0U);
  EXPECT_EQ(Vindecode({}, "=1\n").out.rfind("VIN:            =1\n", 0), 0U);
}

// A comma anywhere in a line of any length up to the most that is kept, in the VIN and in the
// sequence, read as real input is: the lines' bytes are tested many at a time.
TEST(Vindecode, QuotesEveryCsvFieldWithACommaFromInput) {
  std::string input;
  std::vector<std::string> want;
  for (std::size_t length = 1; length <= kVinEntryMaxLength; ++length) {
    for (std::size_t comma = 0; comma < length; ++comma) {
      std::string line(length, 'R');
      line[comma] = ',';
      input += line + "\n";
      want.push_back("\"" + line + "\"");
    }
  }
  const ProgramResult result = Vindecode({"-fcsv"}, input);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(FirstCsvFields(result.out), want);

  // The sequence is position 8's digit less one and positions 9 to 13.
  const ProgramResult sequences = Vindecode({"-fcsv"}, "RM23N0A1,\nRM23N0A12345,\nRM23N0A1,3456\n");
  EXPECT_NE(sequences.out.find(",\"0,\"\r\n"), std::string::npos) << sequences.out;
  EXPECT_NE(sequences.out.find(",\"02345,\"\r\n"), std::string::npos) << sequences.out;
  EXPECT_NE(sequences.out.find(",\"0,3456\"\r\n"), std::string::npos) << sequences.out;
}

// A slip on the command line: what is wrong, the option meant where a slip or two of a key
// away from one, and where to read more.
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
      {{"--help=1"}, "vindecode: option takes no value: --help\n"},
      {{"--raw", "-xy"}, "vindecode: unknown option: -x\n"},  // in a cluster, after a long one
      {{"--raw", "-f"}, "vindecode: option needs a value: -f\n"},
      {{"--jobs=0"}, "vindecode: jobs must be a number from 1 to 256: 0\n"},
      {{"-j", "257"}, "vindecode: jobs must be a number from 1 to 256: 257\n"},
      {{"--jobs=+4"}, "vindecode: jobs must be a number from 1 to 256: +4\n"},
      {{"--jobs= 4"}, "vindecode: jobs must be a number from 1 to 256:  4\n"},
      {{"-j4x"}, "vindecode: jobs must be a number from 1 to 256: 4x\n"},
      {{"--jobs=99999999999999999999"},
       "vindecode: jobs must be a number from 1 to 256: 99999999999999999999\n"},
      {{"--jobs="}, "vindecode: jobs must be a number from 1 to 256: \n"},
      // Nothing from an argument reaches the terminal raw.
      {{"--format=\x1b]0;x\x07\xff\xc3\xa9\\"},
       "vindecode: unknown format (choose text, json or csv): \\x1B]0;x\\x07\\xFF\xc3\xa9\\\\\n"},
      {{"--\x1b[2J"}, "vindecode: unknown option: --\\x1B[2J\n"},
      // One slip of a key: a letter left out, swapped, added or changed.
      {{"--formt=json", "R"},
       "vindecode: unknown option: --formt=json\nvindecode: did you mean '--format'?\n"},
      {{"--stirct"}, "vindecode: unknown option: --stirct\nvindecode: did you mean '--strict'?\n"},
      {{"--jobss=2"}, "vindecode: unknown option: --jobss=2\nvindecode: did you mean '--jobs'?\n"},
      {{"--explian"},
       "vindecode: unknown option: --explian\nvindecode: did you mean '--explain'?\n"},
      {{"--csv-rew"},
       "vindecode: unknown option: --csv-rew\nvindecode: did you mean '--csv-raw'?\n"},
      {{"--vresoin"},  // two slips in a long name
       "vindecode: unknown option: --vresoin\nvindecode: did you mean '--version'?\n"},
      {{"--rwa"}, "vindecode: unknown option: --rwa\nvindecode: did you mean '--raw'?\n"},
      {{"--rx"}, "vindecode: unknown option: --rx\n"},  // two slips in three letters: too far
      {{"--x"}, "vindecode: unknown option: --x\n"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = Vindecode(c.args);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.wantErr + "Try 'vindecode --help' for more information.\n");
  }
}

// What a person likely meant, said on standard error where the run does as it always has: a
// file's name given as a VIN, and --strict's count of the VINs its status 3 stands for.
TEST(Vindecode, SaysWhatItDidWhereThatMayNotBeWhatWasMeant) {
  struct Case {
    std::string command;  // run in a folder that holds vins.txt, a regular file
    int wantStatus;
    std::string wantErr;
  };
  const std::string program = VINDECODE_PATH;
  const Case cases[] = {
      {program + " vins.txt", 0,
       "vindecode: an argument that names a file is decoded as a VIN; for the VINs in the file, "
       "run: vindecode < vins.txt\n"},
      {program + " -- RM23N0A123456 ./vins.txt", 0,
       "vindecode: an argument that names a file is decoded as a VIN; for the VINs in the file, "
       "run: vindecode < ./vins.txt\n"},
      {program + " . missing.txt RM23N0A123456", 0, ""},  // a folder, no file: no word
      {program + " --strict RM23N0A123456", 0, ""},
      {program + " --strict R", 3, "vindecode: 1 of 1 VIN is not ok\n"},
      {program + " --strict RM23N0A123456 R", 3, "vindecode: 1 of 2 VINs is not ok\n"},
      {program + " --strict -fjson R RM23UOA174597 RM23N0A123456", 3,
       "vindecode: 2 of 3 VINs are not ok\n"},
      {program + " --check R", 0, ""},
      {program + " --strict R - < /", 1,
       "vindecode: standard input: Is a directory\nvindecode: 1 of 1 VIN is not ok\n"},
      {"printf 'VIN\\r\\nR\\r\\n\\r\\nRM23N0A123456\\r\\n' | " + program +
           " --strict --column=VIN",
       3, "vindecode: 1 of 2 VINs is not ok\n"},  // the row with no VIN is not checked
      // One VIN in four not ok, decoded in many chunks on four threads.
      {"awk 'BEGIN { for (i = 0; i < 4000; i++) print (i % 4 ? \"RM23N0A123456\" : \"R\") }' "
       ">list.txt && VINDECODE_TEST_CHUNK_BYTES=4096 " + program + " --strict --jobs=4 <list.txt",
       3, "vindecode: 1000 of 4000 VINs are not ok\n"},
  };
  namespace fs = std::filesystem;
  const testing::TempFolder made("vindecode-likely-meant");
  const fs::path& folder = made.path();
  std::ofstream(folder / "vins.txt") << "RM23N0A123456\n";
  for (const Case& c : cases) {
    const std::string command = "cd '" + folder.string() + "' && " + c.command;
    const ProgramResult result = RunProgram({"/bin/sh", "-c", command});
    EXPECT_EQ(result.exitStatus, c.wantStatus) << c.command;
    EXPECT_EQ(result.err, c.wantErr) << c.command;
  }
  // The file's name is decoded as before: V is the make's letter of a Valiant.
  const std::string cd = "cd '" + folder.string() + "' && exec " + program;
  const ProgramResult named = RunProgram({"/bin/sh", "-c", cd + " vins.txt"});
  EXPECT_NE(named.out.find("VIN:            VINS.TXT\nModel year:     Unknown Year\n"
                           "Make:           Valiant\n"),
            std::string::npos)
      << named.out;
  fs::remove(folder / "vins.txt");
  EXPECT_EQ(RunProgram({"/bin/sh", "-c", cd + " vins.txt"}).out, named.out);
  fs::remove_all(folder);
}

TEST(Vindecode, HelpShowsAnExample) {
  const ProgramResult result = Vindecode({"--help"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out.rfind("Usage: vindecode [OPTION...] [VIN...]\n", 0), 0U);
  EXPECT_NE(result.out.find("$ vindecode --format=csv RM23N0A123456"), std::string::npos);
  EXPECT_NE(result.out.find("\n      --               end the options"), std::string::npos);
  EXPECT_NE(result.out.find("\n      --csv-raw        in CSV, write a VIN that begins with ="),
            std::string::npos);
}

// When the reader goes away, SIGPIPE ends it with no message, as coreutils: 141 in the shell.
// Where the caller ignores SIGPIPE the failed write is an error, said and status 1, as in cat.
TEST(Vindecode, HonoursTheCallersSigpipe) {
  struct Case {
    const char* beforehand;
    std::string wantErr;
  };
  const Case cases[] = {
      {"", "status 141\n"},
      {"trap '' PIPE; ", "vindecode: standard output: Broken pipe\nstatus 1\n"},
  };
  // From a pipe, and from a file decoded on several threads.
  const std::string runs[] = {
      "yes RM23N0A123456 2>/dev/null | { " VINDECODE_PATH "; echo \"status $?\" >&2; }",
      "f=$(mktemp); yes RM23N0A123456 2>/dev/null | head -n 40000 >$f; { "
      "VINDECODE_TEST_CHUNK_BYTES=4096 " VINDECODE_PATH " --jobs=4 <$f; echo \"status $?\" >&2; "
      "rm $f; }",
  };
  for (const Case& c : cases) {
    for (const std::string& run : runs) {
      const std::string command = c.beforehand + run + " | head -c 1 >/dev/null";
      const ProgramResult result = RunProgram({"/bin/sh", "-c", command});
      EXPECT_EQ(result.err, c.wantErr) << command;
    }
  }
}

// The help and the manual give the entry length that the window and the program use.
TEST(Vindecode, HelpAndManualGiveTheEntryLength) {
  const std::string length = std::to_string(kVinEntryMaxLength);
  const std::string help = Vindecode({"--help"}).out;
  EXPECT_NE(help.find("at most the first " + length + " characters kept"), std::string::npos);
  EXPECT_NE(help.find("(only cut to " + length + ")"), std::string::npos);
  const std::string manual = FileContents(VINDECODE_MANUAL_PATH);
  EXPECT_NE(manual.find("at most the first " + length + " characters are kept"), std::string::npos);
  EXPECT_NE(manual.find("the cut to " + length + "\ncharacters applies"), std::string::npos);
}

TEST(Vindecode, FailsLoudlyWhenOutputCannotBeWritten) {
  for (const char* argument : {"RM23N0A123456", "--help", "--version"}) {
    const ProgramResult result = RunProgram({VINDECODE_PATH, argument}, {}, "/dev/full");
    EXPECT_EQ(result.exitStatus, 1) << argument;
    EXPECT_EQ(result.err, "vindecode: standard output: No space left on device\n") << argument;
  }
}

// Input that cannot be read is said, and the VINs after it are still decoded, as cat goes on
// with the next file; the status says that something failed.
TEST(Vindecode, FailsLoudlyWhenInputCannotBeRead) {
  struct Case {
    const char* args;
    std::string wantOut;
  };
  const Case cases[] = {
      {"", ""},
      {" R - RM23N0A123456", kShortText + "\n" + kFullText},
  };
  for (const Case& c : cases) {
    const ProgramResult result =
        RunProgram({"/bin/sh", "-c", std::string("exec ") + VINDECODE_PATH + c.args + " < /"});
    EXPECT_EQ(result.exitStatus, 1) << c.args;
    EXPECT_EQ(result.out, c.wantOut) << c.args;
    EXPECT_EQ(result.err, "vindecode: standard input: Is a directory\n") << c.args;
  }
}

// Standard input and output handed over in non-blocking mode are waited for, not failed on:
// the reader here is slower than the program both ways.
TEST(Vindecode, WaitsForNonBlockingInputAndOutput) {
  std::string input, want;
  for (int i = 0; i < 20000; ++i) {
    input += "RM23N0A123456\n";
    want += kFullJson;
  }
  const ProgramResult result =
      RunProgram({VINDECODE_PATH, "--format=json"}, input, nullptr, /*nonBlocking=*/true);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(result.out == want) << result.out.size() << " bytes of " << want.size();
}

// Input that is the output file, with more of it to read, is refused as cat refuses it: it
// would decode its own records until the disk was full. The same file truncated is no loop.
TEST(Vindecode, RefusesInputThatIsTheOutputFile) {
  std::string path = (std::filesystem::temp_directory_path() / "vindecode-test-XXXXXX").string();
  const int fd = mkstemp(path.data());
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "RM23N0A123456\n", 14), 14);
  close(fd);
  const std::string program = std::string("exec ") + VINDECODE_PATH;
  const ProgramResult appended =
      RunProgram({"/bin/sh", "-c", program + " R - <" + path + " >>" + path});
  EXPECT_EQ(appended.exitStatus, 1);
  EXPECT_EQ(appended.err, "vindecode: standard input: input file is output file\n");
  EXPECT_EQ(FileContents(path), "RM23N0A123456\n" + kShortText);  // the argument's record, no more
  const ProgramResult truncated =
      RunProgram({"/bin/sh", "-c", program + " <" + path + " >" + path});
  EXPECT_EQ(truncated.exitStatus, 0);
  EXPECT_EQ(truncated.err, "");
  EXPECT_EQ(FileContents(path), "");
  unlink(path.c_str());
}

// Out of memory is a message and status 1, never an abort: for a run, for --help and for a usage
// error whose message quotes a long argument. The limit on address space rises from the least at
// which the program loads at all (below it the loader fails, status 127) through the span where
// its buffers do not fit.
TEST(Vindecode, SaysSoWhenOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit here";
#endif
  const std::string longFormat(100000, 'x');
  struct Command {
    std::string args;
    int wantStatus;
    std::string wantOutStart, wantErr;
  };
  const Command commands[] = {
      {"RM23N0A123456", 0, kFullText, ""},
      {"--help", 0, "Usage: vindecode [OPTION...] [VIN...]\n", ""},
      {"--format=" + longFormat, 2, "",
       "vindecode: unknown format (choose text, json or csv): " + longFormat + "\n" +
           "Try 'vindecode --help' for more information.\n"},
  };
  const auto run = [](long kib, const std::string& args) {
    return RunProgram({"/bin/sh", "-c",
                       "ulimit -v " + std::to_string(kib) + " && exec " VINDECODE_PATH " " + args});
  };
  long loads = 1 << 20, fails = 0;  // KiB
  while (loads - fails > 16) {
    const long mid = (loads + fails) / 2;
    (run(mid, commands[0].args).exitStatus == 127 ? fails : loads) = mid;
  }
  bool saidSo = false;
  for (long kib = loads - 256; kib < loads + 2048; kib += 32) {
    for (const Command& c : commands) {
      const ProgramResult result = run(kib, c.args);
      const std::string context = std::to_string(kib) + " KiB, " + c.args.substr(0, 20);
      EXPECT_EQ(result.signal, 0) << context << ": " << result.err;
      if (result.exitStatus == 127) {
        EXPECT_NE(result.err.find("error while loading shared libraries"), std::string::npos)
            << context << ": " << result.err;
      } else if (result.exitStatus == 1) {
        EXPECT_EQ(result.err, "vindecode: out of memory\n") << context;
        saidSo = true;
      } else {
        EXPECT_EQ(result.exitStatus, c.wantStatus) << context;
        EXPECT_EQ(result.out.substr(0, c.wantOutStart.size()), c.wantOutStart) << context;
        EXPECT_EQ(result.err, c.wantErr) << context;
      }
    }
  }
  EXPECT_TRUE(saidSo);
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
