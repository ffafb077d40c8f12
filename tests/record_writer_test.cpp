// The record writer copies rule texts as they are, on the promise that no rule text holds a byte
// any format escapes nor begins as a spreadsheet formula; this holds the rules to that promise,
// and tests the writer's own fast paths where a record's texts would show them up.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "decode_vin.h"
#include "output_buffer.h"
#include "record_writer.h"

namespace fendral::lists {
namespace {

// Every text a rule set can give: each rule set reads only the positions it names (1, 2, 5
// and 6; 3 and 4; 7), and compares them with digits and upper-case letters, so a sweep of those
// positions over that alphabet and one other byte meets every row and every fallback.
TEST(RecordWriter, NoRuleTextHoldsAByteThatAnyFormatEscapes) {
  constexpr std::string_view kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ?";
  const auto check = [](const std::string& entry) {
    const DecodedVehicle v = DecodeVin(VinEntry(entry));
    for (const FieldText* text : {&v.make, &v.model, &v.bodyStyle, &v.engine, &v.modelYear,
                                  &v.assemblyPlant}) {
      for (const char c : text->view()) {
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') {
          ADD_FAILURE() << entry << " gives \"" << text->view() << '"';
          return false;
        }
      }
      // Nor does one begin as a spreadsheet formula, which CSV would guard.
      const std::string_view view = text->view();
      if (!view.empty() && std::string_view("=+-@").find(view[0]) != std::string_view::npos) {
        ADD_FAILURE() << entry << " gives \"" << text->view() << '"';
        return false;
      }
    }
    return true;
  };
  std::string entry = "RM23N0A123456";
  for (const char p1 : kAlphabet) {
    for (const char p2 : kAlphabet) {
      for (const char p5 : kAlphabet) {
        for (const char p6 : kAlphabet) {
          entry[0] = p1, entry[1] = p2, entry[4] = p5, entry[5] = p6;
          if (!check(entry)) return;
        }
      }
    }
  }
  for (const char p3 : kAlphabet) {
    for (const char p4 : kAlphabet) {
      for (const char p7 : kAlphabet) {
        entry = "RM23N0A123456";
        entry[2] = p3, entry[3] = p4, entry[6] = p7;
        if (!check(entry)) return;
      }
    }
  }
  for (std::size_t length = 0; length <= 13; ++length) check(entry.substr(0, length));
}

std::string Csv(const DecodedVehicle& vehicle) {
  std::FILE* file = std::tmpfile();
  {
    OutputBuffer out(fileno(file));
    RecordWriter writer(Format::kCsv, out);
    writer.Write("R", vehicle);
    EXPECT_TRUE(out.Flush());
  }
  std::string written(4096, '\0');
  written.resize(static_cast<std::size_t>(pread(fileno(file), written.data(), written.size(), 0)));
  std::fclose(file);
  return written;
}

// Makes `field` hold `text`, in storage readable well past its end as the rule tables' is,
// with the bytes of `earlier` behind the end.
void SetText(FieldText& field, const std::string& earlier, const std::string& text) {
  static std::array<char, 128> storage;
  storage.fill('\0');
  earlier.copy(storage.data(), earlier.size());
  text.copy(storage.data(), text.size());
  storage[text.size()] = '\0';
  field = FieldText(storage.data(), text.size());
}

// A rule text is quoted in CSV exactly where it holds a comma, whatever its length (the test
// reads it sixteen bytes at a time), and nothing in its storage behind its end counts.
TEST(RecordWriter, QuotesARuleTextInCsvWhereItHasAComma) {
  struct Case {
    const char* name;
    std::string earlier;  // what the storage held before, whose bytes stay behind the end
    std::string engine;
    std::string wantField;
  };
  const std::string a15(15, 'a'), a31(31, 'a'), a32(32, 'a'), a48(48, 'a');
  const Case cases[] = {
      {"empty", "", "", ""},
      {"short plain", "", "V8", "V8"},
      {"short with a comma", "", "V,8", "\"V,8\""},
      {"comma in the second sixteen", "", a15 + "a,", "\"" + a15 + "a,\""},
      {"comma last of 32", "", a31 + ",", "\"" + a31 + ",\""},
      {"comma 33rd", "", a32 + ",", "\"" + a32 + ",\""},
      {"49 plain", "", a48 + "a", a48 + "a"},
      {"comma 49th", "", a48 + ",", "\"" + a48 + ",\""},
      {"comma left behind the end", a15 + ",,,,", a15, a15},
  };
  for (const Case& c : cases) {
    DecodedVehicle vehicle;
    SetText(vehicle.engine, c.earlier, c.engine);
    EXPECT_EQ(Csv(vehicle), "R,,,,," + c.wantField + ",,\r\n") << c.name;
  }
}

std::string Written(Format format, const std::vector<std::string>& entries, bool combinations) {
  std::FILE* file = std::tmpfile();
  {
    OutputBuffer out(fileno(file));
    RecordWriter writer(format, out, CsvFormulas::kGuarded);
    writer.Begin();
    for (const std::string& entry : entries) {
      DecodedVehicle vehicle = DecodeVin(VinEntry(entry));
      if (!combinations) vehicle.combinations = {};
      writer.Write(entry, vehicle);
    }
    EXPECT_TRUE(out.Flush());
  }
  std::string written(static_cast<std::size_t>(std::ftell(file)), '\0');
  written.resize(static_cast<std::size_t>(pread(fileno(file), written.data(), written.size(), 0)));
  std::fclose(file);
  return written;
}

// Where the VIN decoded may be a suggestion, the VIN as read and its check follow the check, in
// each format; a row of input with nothing decoded leaves those columns empty too.
TEST(RecordWriter, WritesTheVinAsReadAndItsCheckAfterTheCheck) {
  struct Case {
    Format format;
    std::string wantBegin;  // the header and what the record begins with
    std::string wantEnd;    // what the record ends with
  };
  const Case cases[] = {
      {Format::kCsv, "vin,modelYear,make,model,bodyStyle,engine,assemblyPlant,sequence,check,vinAsRead,checkAsRead\r\n"
                     "RM23N0A123456,",
       ",023456,ok,RM23NOA123456,first | second\r\n"},
      {Format::kJson, "{\"vin\":\"RM23N0A123456\",",
       "\"sequence\":\"023456\",\"check\":\"ok\",\"vinAsRead\":\"RM23NOA123456\","
       "\"checkAsRead\":\"first | second\"}\n"},
      {Format::kText, "VIN:            RM23N0A123456\n",
       "Sequence:       023456\nCheck:          ok\nVIN as read:    RM23NOA123456\n"
       "Check as read:  first\n                second\n"},
  };
  for (const Case& c : cases) {
    std::FILE* file = std::tmpfile();
    {
      OutputBuffer out(fileno(file));
      RecordWriter writer(c.format, out, CsvFormulas::kGuarded, AdviceColumns{.check = true, .asRead = true});
      writer.Begin();
      RecordAdvice advice;
      advice.vinAsRead = "RM23NOA123456";
      advice.problemsAsRead = {"first", "second"};
      writer.Write("RM23N0A123456", DecodeVin(VinEntry("RM23N0A123456")), advice, nullptr);
      EXPECT_TRUE(out.Flush());
    }
    std::string written(static_cast<std::size_t>(std::ftell(file)), '\0');
    written.resize(static_cast<std::size_t>(pread(fileno(file), written.data(), written.size(), 0)));
    std::fclose(file);
    EXPECT_TRUE(written.starts_with(c.wantBegin)) << written;
    EXPECT_TRUE(written.ends_with(c.wantEnd)) << written;
  }
}

// A decoded record is written from output made ahead for its combinations; a record without
// them column by column. Both give the same bytes, in every format: for entries of every
// length, with bytes that need escaping or a formula's guard, and for real-shaped ones.
TEST(RecordWriter, OutputMadeAheadEqualsTheColumnsWrittenOneByOne) {
  std::vector<std::string> entries = {"=M23N0A123456", "RM23N0A1\"3,56", "RM23N0A\x85" "23456",
                                      "rm23n0a123456", "RM23N0A123456789012345"};
  for (std::size_t length = 0; length <= 13; ++length) {
    entries.push_back(std::string("WM29H9R612345").substr(0, length));
  }
  std::mt19937 random(7);
  constexpr std::string_view kCodes = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ?";
  for (int i = 0; i < 20000; ++i) {
    std::string entry(13, '0');
    for (char& c : entry) c = kCodes[random() % kCodes.size()];
    entries.push_back(entry);
  }
  for (const Format format : {Format::kText, Format::kJson, Format::kCsv}) {
    const std::string ahead = Written(format, entries, true);
    const std::string oneByOne = Written(format, entries, false);
    EXPECT_GT(ahead.size(), entries.size() * 40);
    EXPECT_TRUE(ahead == oneByOne) << "format " << static_cast<int>(format);
  }
}

// Each byte of an entry from 0x80 on is the Windows-1252 character it stands for, and every
// format writes that character in UTF-8; the five bytes that name no character stand for the
// C1 controls of their numbers, which text and JSON escape as other controls. Seen in the VIN
// and in the sequence (whose first digit of "RM23N0A1..." reads as 0), written from the output
// made ahead and column by column.
TEST(RecordWriter, WritesEachWindows1252CharacterInUtf8) {
  struct Case {
    const char* character;
    char byte;
    std::string text;  // as each format writes it, unquoted
    std::string json;
    std::string csv;
  };
  const Case cases[] = {
      {"euro sign", '\x80', "\xE2\x82\xAC", "\xE2\x82\xAC", "\xE2\x82\xAC"},
      {"en dash", '\x96', "\xE2\x80\x93", "\xE2\x80\x93", "\xE2\x80\x93"},
      {"e acute", '\xE9', "\xC3\xA9", "\xC3\xA9", "\xC3\xA9"},
      {"y diaeresis", '\xFF', "\xC3\xBF", "\xC3\xBF", "\xC3\xBF"},
      {"capital Y diaeresis", '\x9F', "\xC5\xB8", "\xC5\xB8", "\xC5\xB8"},
      {"no-break space", '\xA0', "\xC2\xA0", "\xC2\xA0", "\xC2\xA0"},
      {"no character, 0x81", '\x81', "\\x81", "\\u0081", "\xC2\x81"},
      {"no character, 0x9D", '\x9D', "\\x9D", "\\u009D", "\xC2\x9D"},
      {"escape", '\x1B', "\\x1B", "\\u001B", "\x1B"},
      {"delete", '\x7F', "\\x7F", "\\u007F", "\x7F"},
      {"tilde", '~', "~", "~", "~"},
  };
  for (const Case& c : cases) {
    const std::string vin = std::string("R") + c.byte;
    const std::string sequenced = std::string("RM23N0A1") + c.byte;
    for (const bool ahead : {true, false}) {
      const std::string name = std::string(c.character) + (ahead ? ", made ahead" : ", one by one");
      const std::string text = Written(Format::kText, {vin, sequenced}, ahead);
      EXPECT_EQ(text.substr(0, 16 + 1 + c.text.size() + 1), "VIN:            R" + c.text + "\n")
          << name;
      EXPECT_NE(text.find("\nSequence:       0" + c.text + "\n"), std::string::npos) << name;
      const std::string json = Written(Format::kJson, {vin, sequenced}, ahead);
      EXPECT_EQ(json.substr(0, 9 + c.json.size() + 2), "{\"vin\":\"R" + c.json + "\",") << name;
      EXPECT_NE(json.find("\"sequence\":\"0" + c.json + "\"}\n"), std::string::npos) << name;
      const std::string csv = Written(Format::kCsv, {vin, sequenced}, ahead);
      const std::size_t row = csv.find("\r\n") + 2;
      EXPECT_EQ(csv.substr(row, 1 + c.csv.size() + 1), "R" + c.csv + ",") << name;
      EXPECT_NE(csv.find(",0" + c.csv + "\r\n"), std::string::npos) << name;
    }
  }
}

// A CSV field with a quote and a character from 0x80 on is quoted once, its quote doubled and
// the character in UTF-8; one that begins as a formula is guarded as well.
TEST(RecordWriter, QuotesACsvFieldWithACharacterInUtf8) {
  const std::string csv = Written(Format::kCsv, {"R\"\x80", "=\xE9,"}, true);
  EXPECT_NE(csv.find("\r\n\"R\"\"\xE2\x82\xAC\",Unknown Year,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\r\n\"'=\xC3\xA9,\",Unknown Year,"), std::string::npos) << csv;
}

}  // namespace
}  // namespace fendral::lists
