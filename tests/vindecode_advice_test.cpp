// vindecode end to end on input as people have it, and with the options that go beside the
// decode: text encodings, CSV through --column, --suggest, --check with --strict, --explain
// and --duplicates. What a decoded record holds is taken from vindecode's own output for the
// same VIN alone, so these tests judge what the options add and keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "run_program.h"

namespace fendral {
namespace {

using testing::ProgramResult;
using testing::RunProgram;

std::string FileContents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

ProgramResult Vindecode(std::vector<std::string> args, const std::string& input = {}) {
  args.insert(args.begin(), VINDECODE_PATH);
  return RunProgram(args, input);
}

// The lines of `text`, each with its ending ("\n" or "\r\n").
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at) + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

// The value of JSON key `key` in a record of JSON Lines, as written (a string with its quotes).
std::string JsonValue(const std::string& record, const std::string& key) {
  const std::size_t at = record.find("\"" + key + "\":");
  if (at == std::string::npos) return "(none)";
  const std::size_t start = at + key.size() + 3;
  std::size_t end = start;
  if (record[start] == '"') {
    for (end = start + 1; record[end] != '"'; end += record[end] == '\\' ? 2 : 1) {
    }
    ++end;
  } else {
    end = record.find_first_of(",}", start);
  }
  return record.substr(start, end - start);
}

const std::string kFullJson =
    R"({"vin":"RM23N0A123456","modelYear":"1970","make":"Belvedere","model":"RoadRunner",)"
    R"("bodyStyle":"2-door Hard Top","engine":"383 4bbl V8, RoadRunner, 335HP",)"
    R"("assemblyPlant":"Lynch Road, Detroit, MI","sequence":"023456"})"
    "\n";

const std::string kShortJson =
    R"({"vin":"R","modelYear":"Unknown Year","make":"Belvedere","model":"",)"
    R"("bodyStyle":"Unknown body style","engine":"Unknown Engine",)"
    R"("assemblyPlant":"Unknown assembly plant","sequence":""})"
    "\n";

// UTF-8 read into the window's Windows-1252: an e with an accent is one place, so the 0 after
// it is position 6, the year 1970; the JSON shows it as the character again, text as its byte.
// What has no Windows-1252 form becomes '?' with a message naming the line.
TEST(VindecodeInput, ReadsUtf8AsTheWindowHoldsIt) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string wantOut, wantErr;
    int wantStatus = 0;
  };
  const std::string accented =
      R"({"vin":"RM23)" "\xC3\xA9" R"(0A123456","modelYear":"1970","make":"Belvedere",)"
      R"("model":"RoadRunner","bodyStyle":"2-door Hard Top","engine":"Unknown Engine",)"
      R"("assemblyPlant":"Lynch Road, Detroit, MI","sequence":"023456"})"
      "\n";
  const std::string questioned =
      R"({"vin":"RM23?0A123456","modelYear":"1970","make":"Belvedere","model":"RoadRunner",)"
      R"("bodyStyle":"2-door Hard Top","engine":"Unknown Engine",)"
      R"("assemblyPlant":"Lynch Road, Detroit, MI","sequence":"023456"})"
      "\n";
  const std::string utf16Said =
      "vindecode: standard input: UTF-16 text is not read; convert it to UTF-8 first, as with "
      "iconv -f UTF-16 -t UTF-8\n";
  const Case cases[] = {
      // A byte-order mark at the start of a file, before a line, or of an argument.
      {{"-fjson"}, "\xEF\xBB\xBFRM23N0A123456\n", kFullJson, ""},
      {{"-fjson"}, "\xEF\xBB\xBF\r\nR\n\xEF\xBB\xBFRM23N0A123456", kShortJson + kFullJson, ""},
      {{"-fjson", "\xEF\xBB\xBFRM23N0A123456"}, "", kFullJson, ""},
      {{"-fjson", "rm23\xC3\xA9" "0a123456"}, "", accented, ""},
      {{"-fjson"}, "rm23\xC3\xA9" "0a123456\n", accented, ""},
      {{"RM23\xC3\xA9" "0A123456"}, "",
       "VIN:            RM23\xC3\xA9" "0A123456\nModel year:     1970\nMake:           Belvedere\n"
       "Model:          RoadRunner\nBody style:     2-door Hard Top\nEngine:         Unknown Engine\n"
       "Assembly plant: Lynch Road, Detroit, MI\nSequence:       023456\n",
       ""},
      {{"-fjson"}, "\nRM23\xD0\x96" "0A123456\n", questioned,
       "vindecode: line 2: \xD0\x96 (U+0416) has no Windows-1252 form; read as ?, as the window "
       "reads it\n"},
      {{"-fjson", "R", "RM23\xE9" "0A123456"}, "", "", "vindecode: line 2: byte \\xE9 is not UTF-8; read as ?\n"},
      // An overlong form is no character: C1 B6 is not '6' in two bytes, but two bytes not UTF-8.
      {{"-fjson", "RM23N0A12345\xC1\xB6"}, "", R"({"vin":"RM23N0A12345??",)",
       "vindecode: line 1: byte \\xC1 is not UTF-8; read as ?\n"},
      // UTF-16 is refused, and the VINs after it are still decoded.
      {{}, std::string("\xFF\xFER\0M\0", 6), "", utf16Said, 1},
      {{"-fjson", "-", "RM23N0A123456"}, std::string("\xFE\xFF\0R\0M", 6), kFullJson, utf16Said, 1},
      // --raw: the bytes as they are, the mark too (each its Windows-1252 character, in UTF-8).
      {{"--raw", "-fjson"}, "\xEF\xBB\xBFR\n", R"({"vin":")" "\xC3\xAF\xC2\xBB\xC2\xBF" R"(R",)", ""},
  };
  for (const Case& c : cases) {
    const ProgramResult result = Vindecode(c.args, c.input);
    if (c.wantOut.empty() || c.wantOut.back() != '\n') {
      // Only the start of the output matters, or only the message.
      EXPECT_EQ(result.out.substr(0, c.wantOut.size()), c.wantOut) << c.input;
    } else {
      EXPECT_EQ(result.out, c.wantOut) << c.input;
    }
    EXPECT_EQ(result.err, c.wantErr) << c.input;
    EXPECT_EQ(result.exitStatus, c.wantStatus) << c.input;
  }
}

// A registry's list as a spreadsheet saves it: a byte-order mark, CR LF, quoted commas and
// quotes, a cell over two lines, empty cells, a row without a VIN and one shorter than the
// header. Each row comes out with its own cells byte for byte (CSV) or as read (JSON, text),
// followed by exactly what vindecode writes for the VIN of its column alone.
TEST(VindecodeColumn, KeepsTheRowsCellsBesideTheDecode) {
  const std::string header = "\"Owner, name\",VIN,Note,Price";
  const std::vector<std::string> rows = {
      "\"Smith, J.\",rm23n0a123456,,\"1,200\"",
      "Doe, JH23J0B100001 ,\"said \"\"mint\"\"\",",
      ",,no VIN,",
      "Lee,VL29GOE160820,\"two\r\nlines\",5",
      "Short",
  };
  const std::vector<std::string> vins = {"rm23n0a123456", "JH23J0B100001", "", "VL29GOE160820", ""};
  std::string csv = "\xEF\xBB\xBF" + header + "\r\n";
  for (const std::string& row : rows) csv += row + "\r\n";

  // What vindecode writes for each VIN alone, in each format.
  const auto alone = [&](const std::string& format, const std::string& vin) {
    std::string record = Vindecode({"--format=" + format, vin}).out;
    if (format == "csv") record = record.substr(record.find("\r\n") + 2);
    return record;
  };
  const std::string csvHeader = Vindecode({"--format=csv"}).out;

  std::string wantCsv = header + "," + csvHeader;
  std::string wantJson, wantText;
  const std::vector<std::vector<std::string>> cells = {
      {"Smith, J.", "rm23n0a123456", "", "1,200"},
      {"Doe", " JH23J0B100001 ", "said \"mint\"", ""},
      {"", "", "no VIN", ""},
      {"Lee", "VL29GOE160820", "two\r\nlines", "5"},
      {"Short", "", "", ""},
  };
  const char* keys[] = {"Owner, name", "VIN", "Note", "Price"};
  const char* labels[] = {"Owner, name:    ", "VIN:            ", "Note:           ",
                          "Price:          "};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const bool decoded = !vins[i].empty();
    wantCsv += rows[i] + (i == 4 ? ",,," : "") + "," +
               (decoded ? alone("csv", vins[i]) : std::string(7, ',') + "\r\n");
    wantJson += "{\"input\":{";
    for (std::size_t k = 0; k < 4; ++k) {
      std::string value;
      for (const char c : cells[i][k]) {
        value += c == '"' ? "\\\"" : c == '\r' ? "\\u000D" : c == '\n' ? "\\u000A" : std::string(1, c);
      }
      wantJson += std::string(k > 0 ? "," : "") + "\"" + keys[k] + "\":\"" + value + "\"";
    }
    wantJson += decoded ? "}," + alone("json", vins[i]).substr(1) : "}}\n";
    if (i > 0) wantText += "\n";
    const std::size_t shown = i == 4 ? 1 : 4;  // text shows the cells the row has
    for (std::size_t k = 0; k < shown; ++k) {
      std::string value;
      for (const char c : cells[i][k]) {
        value += c == '\r' ? "\\x0D" : c == '\n' ? "\\x0A" : std::string(1, c);
      }
      wantText += value.empty() ? std::string(labels[k], std::string(labels[k]).find(':') + 1) +
                                      "\n"
                                : labels[k] + value + "\n";
    }
    if (decoded) wantText += alone("text", vins[i]);
  }

  struct Case {
    std::vector<std::string> args;
    std::string want;
  };
  const Case cases[] = {
      {{"--column=VIN", "--format=csv"}, wantCsv},
      {{"--column=2", "--format=csv"}, wantCsv},
      {{"--column", " vin", "--format=csv"}, ""},  // the name is not trimmed, the cell is
      {{"--column=vin", "--format=json"}, wantJson},
      {{"--column=VIN"}, wantText},
  };
  for (const Case& c : cases) {
    const ProgramResult result = Vindecode(c.args, csv);
    EXPECT_EQ(result.out, c.want) << c.args[0];
    EXPECT_EQ(result.exitStatus, c.want.empty() ? 2 : 0) << c.args[0];
    if (!c.want.empty()) {
      EXPECT_EQ(result.err, "") << c.args[0];
    }
  }
}

// A quote that RFC 4180 does not allow costs only the row it is in: the row is said, copied
// with its quotes as text and quoted anew, so that it cannot run on into the decoded columns,
// and not decoded; the rows after it are decoded as their own. The status says the input was
// not read cleanly, --strict or not.
TEST(VindecodeColumn, ABrokenQuoteCostsOnlyItsRow) {
  const auto alone = [](const std::string& vin) {
    const std::string record = Vindecode({"--format=csv", vin}).out;
    return record.substr(record.find("\r\n") + 2);
  };
  const std::string csvHeader = Vindecode({"--format=csv"}).out;
  const std::string undecoded(7, ',');
  const std::string said = "; the row is read to its line end with its quotes as text, and not decoded\n";
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string wantOut;
    std::string wantErr;
  };
  const Case cases[] = {
      // A stray opening quote: its cell would run over the next line into the next row's.
      {{"--column=VIN", "-fcsv"}, "Owner,VIN\n\"Smith, J,RM23N0A123456\n\"Lee, K\",JH23J0B100001\n",
       "Owner,VIN," + csvHeader + "\"\"\"Smith\", J,RM23N0A123456," + undecoded + "\r\n" +
           "\"Lee, K\",JH23J0B100001," + alone("JH23J0B100001"),
       "vindecode: row 2: text after a cell's closing quote" + said},
      {{"--column=VIN", "-fcsv"}, "Owner,VIN\r\nSmith \"JJ\",RM23N0A123456\r\nLee,JH23J0B100001\r\n",
       "Owner,VIN," + csvHeader + "\"Smith \"\"JJ\"\"\",RM23N0A123456," + undecoded + "\r\n" +
           "Lee,JH23J0B100001," + alone("JH23J0B100001"),
       "vindecode: row 2: a quote inside a cell that does not begin with one" + said},
      // Open at the end of the input; --strict --check has no "ok" to give it.
      {{"--column=VIN", "-fcsv", "--strict", "--check"}, "VIN,Note\r\nRM23N0A123456,\"open\r\n",
       "VIN,Note," + csvHeader.substr(0, csvHeader.size() - 2) + ",check\r\n" +
           "RM23N0A123456,\"\"\"open\"," + undecoded + ",\r\n",
       "vindecode: row 2: a quoted cell has no closing quote" + said},
  };
  for (const Case& c : cases) {
    const ProgramResult result = Vindecode(c.args, c.input);
    EXPECT_EQ(result.out, c.wantOut) << c.input;
    EXPECT_EQ(result.err, c.wantErr) << c.input;
    EXPECT_EQ(result.exitStatus, 1) << c.input;
  }
}

// A copied cell that a spreadsheet would take for a formula is guarded as the VIN is, the
// header's too; --csv-raw copies the cells as they came. The other cells keep their bytes.
TEST(VindecodeColumn, GuardsCopiedCellsThatBeginAFormula) {
  const std::string input =
      "=Owner,VIN,Note\r\n=1+1,=RM23N0A123456,@SUM(1)\r\n\"=HYPERLINK(\"\"x\"\")\",\"R\",-2\r\n";
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> wantStarts;  // of each line
  };
  const Case cases[] = {
      {{"--column=VIN", "-fcsv"},
       {"'=Owner,VIN,Note,vin,", "'=1+1,'=RM23N0A123456,'@SUM(1),'=RM23N0A123456,Unknown",
        "\"'=HYPERLINK(\"\"x\"\")\",\"R\",'-2,R,Unknown"}},
      {{"--column=VIN", "-fcsv", "--csv-raw"},
       {"=Owner,VIN,Note,vin,", "=1+1,=RM23N0A123456,@SUM(1),=RM23N0A123456,Unknown",
        "\"=HYPERLINK(\"\"x\"\")\",\"R\",-2,R,Unknown"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = Lines(Vindecode(c.args, input).out);
    ASSERT_EQ(lines.size(), c.wantStarts.size()) << c.args.back();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].substr(0, c.wantStarts[i].size()), c.wantStarts[i]) << c.args.back();
    }
  }
}

// JSON keys are one of a kind: an empty header cell, or one that an earlier cell has, is
// named by its column's number; a row longer than the header names its extra cells so too.
TEST(VindecodeColumn, KeysTheInputByTheHeader) {
  const ProgramResult result =
      Vindecode({"--column=VIN", "-fjson"}, "VIN,Note,Note,\r\nR,a,b,c,d\r\n");
  EXPECT_EQ(result.out.substr(0, result.out.find("},")),
            R"j({"input":{"VIN":"R","Note":"a","Note (3)":"b","column 4":"c","column 5":"d")j");
}

// What --column cannot do is a usage error, with nothing written; one that the command line
// shows says where to read more.
TEST(VindecodeColumn, UsageErrorsSayWhatIsWrong) {
  const std::string kTryHelp = "Try 'vindecode --help' for more information.\n";
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string wantErr;
  };
  const Case cases[] = {
      {{"--column=Serial"}, "Owner,VIN\r\nDoe,RM23N0A123456\r\n",
       "vindecode: --column: the header row has no column named Serial\n"},
      {{"--column=3"}, "Owner,VIN\r\nDoe,RM23N0A123456\r\n",
       "vindecode: --column: the header row has 2 columns, no column 3\n"},
      {{"--column=VIN"}, "", "vindecode: --column: the input has no header row to name column VIN\n"},
      {{"--column=0"}, "", "vindecode: column must be a header's name or a number from 1: 0\n" + kTryHelp},
      {{"--column="}, "", "vindecode: column must be a header's name or a number from 1: \n" + kTryHelp},
      {{"--column=VIN", "RM23N0A123456"}, "",
       "vindecode: --column reads CSV from standard input, not VIN arguments: RM23N0A123456\n" + kTryHelp},
      {{"--co=VIN"}, "VIN\r\nR\r\n", ""},  // a prefix that names one option is that option
      {{"--c=VIN"}, "", "vindecode: ambiguous option: --c=VIN\n" + kTryHelp},
  };
  for (const Case& c : cases) {
    const ProgramResult result = Vindecode(c.args, c.input);
    EXPECT_EQ(result.err, c.wantErr) << c.args[0];
    if (c.wantErr.empty()) {
      EXPECT_EQ(result.exitStatus, 0) << c.args[0];
    } else {
      EXPECT_EQ(result.exitStatus, 2) << c.args[0];
      EXPECT_EQ(result.out, "") << c.args[0];
    }
  }
}

// --strict: status 3 when any VIN is not ok, whether --check shows it or not; a failure to read
// input is still status 1.
TEST(VindecodeCheck, StrictGivesStatusThree) {
  struct Case {
    std::string command;
    int wantStatus;
  };
  const std::string program = std::string("exec ") + VINDECODE_PATH;
  const Case cases[] = {
      {program + " --strict RM23N0A123456 JH23J0B100001", 0},
      {program + " --strict RM23N0A123456 R", 3},
      {program + " --strict --check -fcsv RM23UOA174597", 3},
      {program + " --check RM23UOA174597", 0},
      {"printf 'VIN\\r\\nRM23N0A123456\\r\\n\\r\\n' | " + program + " --strict --column=VIN", 0},
      {"printf 'VIN\\r\\nRM23N0A12345\\r\\n' | " + program + " --strict --column=VIN", 3},
      {program + " --strict R - < /", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunProgram({"/bin/sh", "-c", c.command + " >/dev/null"}).exitStatus, c.wantStatus)
        << c.command;
  }
}

// The check in each format: ok for a VIN that decodes fully, else the findings.
TEST(VindecodeCheck, SaysOkOrWhatIsWrong) {
  const ProgramResult result =
      Vindecode({"--check", "-fjson", "RM23N0A123456", "2A4GM684X6R632476", "RM23UOA174597"});
  const std::vector<std::string> records = Lines(result.out);
  ASSERT_EQ(records.size(), 3U);
  EXPECT_EQ(JsonValue(records[0], "check"), "\"ok\"");
  // A 17-character VIN of a later car, found by its check digit (a registry's list).
  EXPECT_NE(JsonValue(records[1], "check").find("a 17-character VIN of a 1981 or later car"),
            std::string::npos)
      << records[1];
  EXPECT_NE(JsonValue(records[2], "check"), "\"ok\"");
  const std::string text = Vindecode({"--check", "RM23N0A123456"}).out;
  EXPECT_NE(text.find("\nSequence:       023456\nCheck:          ok\n"), std::string::npos) << text;
}

// The check names a line read from the O at position 6 and a fender tag's line, in each format
// (JSON and CSV join the findings with " | "). XP29GOG178701: the year reads O as 1970, but the
// model rules compare position 6 literally, so X P falls to its "any other" row, Charger, where
// the digit 0 gives 500; engine G has no row for O.
TEST(VindecodeCheck, NamesWhatAReadingRestsOn) {
  const std::string tag = "PP23 41 5 53 818 193128";
  const std::string model =
      "model Charger is read from the letter O at position 6; with the digit 0 it is 500";
  const std::string engine =
      "engine unknown: engine code G is known, but not with year O at position 6";
  const std::string tagged = "it looks like a fender tag (body code plate) line, not a VIN";
  const std::string length = "it has 23 characters; a VIN of these cars has 13";

  const std::string text = Vindecode({"--check", "XP29GOG178701", tag}).out;
  EXPECT_NE(text.find("\nCheck:          " + engine + "\n                " + model + "\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nCheck:          " + tagged + "\n                " + length + "\n"),
            std::string::npos)
      << text;

  const std::vector<std::string> json =
      Lines(Vindecode({"--check", "-fjson", "XP29GOG178701", tag}).out);
  ASSERT_EQ(json.size(), 2U);
  EXPECT_EQ(JsonValue(json[0], "check"), "\"" + engine + " | " + model + "\"");
  EXPECT_EQ(JsonValue(json[1], "check"), "\"" + tagged + " | " + length + "\"");

  const std::vector<std::string> csv =
      Lines(Vindecode({"--check", "-fcsv", "XP29GOG178701", tag}).out);
  ASSERT_EQ(csv.size(), 3U);
  EXPECT_TRUE(csv[1].ends_with(",\"" + engine + " | " + model + "\"\r\n")) << csv[1];
  EXPECT_TRUE(csv[2].ends_with(",\"" + tagged + " | " + length + "\"\r\n")) << csv[2];

  // Without --check the decode is as it was: the tag line is read as a VIN.
  EXPECT_EQ(Vindecode({tag}).out.find("Check"), std::string::npos);
}

// VINs as owners, sellers and registries write them, and what --suggest offers, worked out by
// hand from the rule tables: the O read as 0 where the position takes a digit, separators and
// the "VIN:" prefix dropped. A VIN that decodes fully gets no suggestion.
TEST(VindecodeSuggest, OffersTheVinAsStamped) {
  struct Case {
    std::string written;
    std::string want;  // the JSON value
    std::string changes = "null";  // the JSON value of what the suggestion changed
  };
  const Case cases[] = {
      // O for the year's 0, as written on public sale, registry and forum pages: the model and
      // engine rules read position 6 literally.
      {"RM23UOA174597", "\"RM23U0A174597\"", "\"the O at position 6 read as 0\""},  // RoadRunner, 440 4bbl V8, 375HP
      {"WS23UOA224126", "\"WS23U0A224126\"", "\"the O at position 6 read as 0\""},  // Coronet R/T, 440 4bbl V8, 375HP
      {"XP29GOG178701", "\"XP29G0G178701\"", "\"the O at position 6 read as 0\""},  // Charger 500, 318 2bbl V8, 230HP
      {"VL29GOE160820", "\"VL29G0E160820\"", "\"the O at position 6 read as 0\""},  // Valiant 100 / Duster, 318 2bbl V8, 230HP
      // Printed with dashes and blanks, and with a prefix, as registries list them.
      {"RP23-H61-240525", "\"RP23H61240525\"", "\"separators dropped\""},  // 1966 Satellite, 426 Hemi
      {"PP43-K3D-148853", "\"PP43K3D148853\""},  // year, plant and sequence become known
      {"XS29 L9B 111149", "\"XS29L9B111149\""},
      {"VIN: XS29L9B111149", "\"XS29L9B111149\"", "\"the label \\\"VIN:\\\" dropped\""},
      // Pasted whole, as UTF-8, past the 24 characters the decode reads: RoadRunner hardtop,
      // 440 3x2bbl V8, 390HP, 1970, Lynch Road.
      {"R-M-2-3-V-0-A-1-7-9-6-9-7", "\"RM23V0A179697\"", "\"separators dropped\""},
      {"\u00A0RM23V0A179697", "\"RM23V0A179697\"", "\"separators dropped\""},
      {"RM23\u2013V0A\u2013" "179697", "\"RM23V0A179697\"", "\"separators dropped\""},
      {"\u201CRM23V0A179697\u201D", "\"RM23V0A179697\"", "\"separators dropped\""},
      {"RM23\u2009V0A\u2009" "179697", "\"RM23V0A179697\"", "\"separators dropped\""},
      {"Vin No. RM23V0A179697", "\"RM23V0A179697\"", "\"the label \\\"VIN NO.\\\" dropped\""},
      {"1970 EV2 Superbird RM23UOA174597", "\"RM23U0A174597\"",
       "\"the VIN-shaped word \\\"RM23UOA174597\\\" taken from the line; the O at position 6 read as 0\""},
      {"Lot F221 - RM23U0A169451, 440 4-bbl", "\"RM23U0A169451\"",
       "\"the VIN-shaped word \\\"RM23U0A169451\\\" taken from the line\""},
      {"RM23N0A123456", "null"},
  };
  std::string input;
  for (const Case& c : cases) input += c.written + "\n";
  const ProgramResult json = Vindecode({"--suggest", "-fjson"}, input);
  const std::vector<std::string> records = Lines(json.out);
  ASSERT_EQ(records.size(), std::size(cases));
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(JsonValue(records[i], "suggestion"), cases[i].want) << cases[i].written;
    if (cases[i].changes != "null" || cases[i].want == "null") {
      EXPECT_EQ(JsonValue(records[i], "suggestionChanges"), cases[i].changes) << cases[i].written;
    }
  }
  // The guess at position 2, said in every format: the series letter O is Super Stock.
  const std::string text = Vindecode({"--suggest", "R021N0A123456"}).out;
  EXPECT_NE(text.find("\nDid you mean:   RO21N0A123456\nChanges made:   the 0 at position 2 read as O\n"),
            std::string::npos)
      << text;
  const std::vector<std::string> csv = Lines(Vindecode({"--suggest", "-fcsv", "R021N0A123456", "RM23N0A123456"}).out);
  ASSERT_EQ(csv.size(), 3U);
  EXPECT_NE(csv[0].find(",suggestion,suggestionChanges\r\n"), std::string::npos) << csv[0];
  EXPECT_NE(csv[1].find(",RO21N0A123456,the 0 at position 2 read as O\r\n"), std::string::npos) << csv[1];
  EXPECT_NE(csv[2].find(",,\r\n"), std::string::npos) << csv[2];
  EXPECT_EQ(Vindecode({"--suggest", "RM23N0A123456"}).out.find("Did you mean"), std::string::npos);
}

// --duplicates marks a VIN whose year, plant and sequence an earlier one has (the plant's digit
// and letter codes name one plant), by that one's line; unknown lines make no key.
TEST(VindecodeDuplicates, MarksTheLaterOfOneCar) {
  const std::string input =
      "RM23N0A123456\n"   // 1: 1970, Lynch Road, 023456
      "\n"                // 2: empty, still counted
      "JH23J0B100001\n"   // 3
      "WS23U0A123456\n"   // 4: a Coronet, but the car of line 1
      "RM23N01123456\n"   // 5: plant 1 is Lynch Road too
      "RM23N0A12345\n"    // 6: a sequence of five characters is unknown
      "RM23N0A12345\n"    // 7: and so no key, again
      "RM23N3A123456\n"   // 8: another year
      "RM23N0B123456\n";  // 9: another plant, Dodge Main
  const std::vector<std::string> want = {"null", "null", "1", "1", "null", "null", "null", "null"};
  const std::vector<std::string> records = Lines(Vindecode({"--duplicates", "-fjson"}, input).out);
  ASSERT_EQ(records.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(JsonValue(records[i], "duplicateOf"), want[i]) << records[i];
  }
  const std::string text = Vindecode({"--duplicates", "R", "RM23N0A123456", "RM23N0A123456"}).out;
  EXPECT_NE(text.find("\nSequence:       023456\nDuplicate of:   line 2\n"), std::string::npos)
      << text;
  // CSV rows are numbered as a spreadsheet numbers them, the header row first.
  const std::string csv = Vindecode({"--duplicates", "--column=1", "-fcsv"},
                                    "VIN\r\nRM23N0A123456\r\nR\r\nRM23N0A123456\r\n")
                              .out;
  EXPECT_EQ(Lines(csv).back().substr(Lines(csv).back().rfind(',')), ",2\r\n") << csv;
  const std::string rowText = Vindecode({"--duplicates", "--column=1"},
                                        "VIN\r\nRM23N0A123456\r\nRM23N0A123456\r\n")
                                  .out;
  EXPECT_NE(rowText.find("Duplicate of:   row 2\n"), std::string::npos) << rowText;
  // With --suggest the VIN as read is compared: the dashed one's suggestion is RM23U0A174597,
  // 1970, Lynch Road, 074597. As written, the dashed one has no year or sequence, so no key.
  const std::string roster = "RM23-U0A-174597\nRM23U0A174597\n";
  const std::vector<std::string> suggested =
      Lines(Vindecode({"--suggest", "--duplicates", "-fjson"}, roster).out);
  ASSERT_EQ(suggested.size(), 2U);
  EXPECT_EQ(JsonValue(suggested[0], "duplicateOf"), "null") << suggested[0];
  EXPECT_EQ(JsonValue(suggested[1], "duplicateOf"), "1") << suggested[1];
  const std::vector<std::string> asWritten =
      Lines(Vindecode({"--duplicates", "-fjson"}, roster).out);
  ASSERT_EQ(asWritten.size(), 2U);
  EXPECT_EQ(JsonValue(asWritten[1], "duplicateOf"), "null") << asWritten[1];
}

// With every option, each format carries the added values in one order after the decode.
TEST(VindecodeAdvice, AddsColumnsInOneOrderInEveryFormat) {
  const std::vector<std::string> all = {"--explain", "--duplicates", "--check", "--suggest"};
  std::vector<std::string> args = all;
  args.push_back("-fcsv");
  EXPECT_EQ(Lines(Vindecode(args).out).at(0),
            "vin,modelYear,make,model,bodyStyle,engine,assemblyPlant,sequence,suggestion,"
            "suggestionChanges,check,"
            "duplicateOf,modelYearExplanation,makeExplanation,modelExplanation,"
            "bodyStyleExplanation,engineExplanation,assemblyPlantExplanation,"
            "sequenceExplanation\r\n");
  args.back() = "-fjson";
  args.push_back("RM23N0A123456");
  const std::string json = Vindecode(args).out;
  EXPECT_EQ(json.rfind(kFullJson.substr(0, kFullJson.size() - 2) +
                           R"(,"suggestion":null,"suggestionChanges":null,"check":"ok","duplicateOf":null,"explanation":{"modelYear":")",
                       0),
            0U)
      << json;
  for (const char* key : {"make", "model", "bodyStyle", "engine", "assemblyPlant", "sequence"}) {
    EXPECT_NE(json.find(std::string(",\"") + key + "\":\"", json.find("\"explanation\"")),
              std::string::npos)
        << key;
  }
  EXPECT_EQ(json.substr(json.size() - 4), "\"}}\n");

  // Text: each decoded line with its explanation under it, indented to the values.
  const std::vector<std::string> text = Lines(Vindecode({"--explain", "RM23N0A123456"}).out);
  ASSERT_EQ(text.size(), 15U);
  for (std::size_t i = 2; i < text.size(); i += 2) {
    EXPECT_NE(text[i].rfind("                ", 0), std::string::npos) << text[i];
    EXPECT_GT(text[i].size(), 17U) << text[i];
  }
}

// Each record goes out as soon as its line has come in, whatever the options: the input stays
// open until the record has been read from the output (bounded by a timeout, which a program
// that waited for the end of its input would run into).
TEST(VindecodeAdvice, WritesEachRecordAsItsLineArrives) {
  const std::vector<std::string> optionSets = {
      "", "--suggest --check --strict -fjson", "--explain --duplicates -fcsv",
      "--column=VIN", "--column=1 --check -fcsv"};
  for (const std::string& options : optionSets) {
    const std::string command =
        "f=$(mktemp -u) && mkfifo \"$f\" && "
        "{ printf 'VIN\\r\\nRM23N0A123456\\r\\n'; read -r _ < \"$f\"; } | "
        "timeout 60 " VINDECODE_PATH " " + options + " | "
        "{ while IFS= read -r line; do case $line in *RM23N0A123456*) echo arrived; break;; esac; "
        "done; echo > \"$f\"; cat > /dev/null; }; rm -f \"$f\"";
    EXPECT_EQ(RunProgram({"/bin/sh", "-c", command}).out, "arrived\n") << options;
  }
}

TEST(VindecodeAdvice, HelpAndManualShowEachOptionWithAnExample) {
  const std::string help = Vindecode({"--help"}).out;
  for (const char* option : {"--suggest", "--check", "--strict", "--explain", "--duplicates",
                             "--column"}) {
    EXPECT_NE(help.find(std::string("\n      ") + option), std::string::npos) << option;
    EXPECT_NE(help.find(std::string("  $ vindecode ") + option), std::string::npos) << option;
  }
  EXPECT_NE(help.find("3 with --strict when a VIN is not ok"), std::string::npos);

  // Each example that reads no file gives what the help shows under it.
  const std::string examples = help.substr(help.find("\nExamples:\n"));
  const std::string bin = std::string(VINDECODE_PATH).substr(0, std::string(VINDECODE_PATH).rfind('/'));
  int run = 0;
  for (std::size_t at = examples.find("\n  $ "); at != std::string::npos;) {
    const std::size_t end = examples.find('\n', at + 1);
    const std::string command = examples.substr(at + 5, end - at - 5);
    const std::size_t next = std::min(examples.find("\n  $ ", end), examples.find("\n\n", end));
    std::string shown;
    for (const std::string& line : Lines(examples.substr(end + 1, next - end))) {
      shown += line.substr(2);
    }
    at = examples.find("\n  $ ", end);
    if (command.find('<') != std::string::npos) continue;
    ++run;
    std::string out = RunProgram({"/bin/sh", "-c", "PATH=" + bin + ":$PATH; " + command}).out;
    std::erase(out, '\r');  // CSV's line endings, which the help shows as any line's
    EXPECT_EQ(out, shown) << command;
  }
  EXPECT_EQ(run, 4);

  const std::string manual = FileContents(VINDECODE_MANUAL_PATH);
  for (const char* option : {"suggest", "check", "strict", "explain", "duplicates", "column"}) {
    EXPECT_NE(manual.find(std::string(".B \\-\\-") + option), std::string::npos) << option;
  }
  EXPECT_NE(manual.find(".B 3\nWith\n.BR \\-\\-strict"), std::string::npos);
}

}  // namespace
}  // namespace fendral
