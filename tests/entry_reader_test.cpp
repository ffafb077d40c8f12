// The line reader gives the same entries however its input is cut into chunks: every input
// below is fed whole and cut at every place (a CR LF or a long line across two reads). A line
// ends in LF, CR LF or a lone CR.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csv_reader.h"
#include "entry_reader.h"
#include "input_start.h"

namespace fendral::lists {
namespace {

std::vector<std::string> Entries(EntryMode mode, const std::vector<std::string_view>& chunks,
                                 InputText text = InputText::kWindows1252) {
  std::vector<std::string> entries;
  auto collect = [&](std::string_view entry) { entries.emplace_back(entry); };
  EntryReader reader(mode, text);
  for (std::string_view chunk : chunks) reader.Feed(chunk, collect);
  reader.Finish(collect);
  return entries;
}

TEST(EntryReader, SameEntriesWhereverTheInputIsCut) {
  struct Case {
    EntryMode mode;
    std::string input;
    std::vector<std::string> want;
    InputText text = InputText::kWindows1252;
  };
  constexpr auto kUtf8 = InputText::kUtf8;
  std::string manyAccents;  // e with acute accent, in UTF-8, 25 times
  for (int i = 0; i < 25; ++i) manyAccents += "\xC3\xA9";
  const std::string longLine = "  rm23n0a1" + std::string(100, '7') + "  \r\n";
  const Case cases[] = {
      {EntryMode::kNormalised, "rm23\r\nR\r\n", {"RM23", "R"}},
      {EntryMode::kNormalised, "RM23\rJH23\r", {"RM23", "JH23"}},  // classic Mac line endings
      {EntryMode::kNormalised, "R\r\r\nM\rX\n\r", {"R", "M", "X"}},
      {EntryMode::kNormalised, " \t a b \t \n\n  \nc", {"A B", "C"}},
      {EntryMode::kNormalised, longLine, {"RM23N0A1" + std::string(16, '7')}},
      {EntryMode::kNormalised, "ABCDEFGHIJKLMNOPQRSTUVW   \n", {"ABCDEFGHIJKLMNOPQRSTUVW"}},
      {EntryMode::kNormalised, "ABCDEFGHIJKLMNOPQRSTUVW   x\n", {"ABCDEFGHIJKLMNOPQRSTUVW "}},
      // Lines that are their own entry, and those a byte away from it, at either end of the
      // first word and the last: only a to z change, only blanks at the ends go.
      {EntryMode::kNormalised, "!PM23N0A100001`\n", {"!PM23N0A100001`"}},
      {EntryMode::kNormalised, "aM23N0A100001\nPM23N0A10000z\n", {"AM23N0A100001", "PM23N0A10000Z"}},
      {EntryMode::kNormalised, "PM23N0A1n0000000000b\n", {"PM23N0A1N0000000000B"}},
      {EntryMode::kNormalised, "PM23N0A10000 \n\tPM23N0A100001\n", {"PM23N0A10000", "PM23N0A100001"}},
      {EntryMode::kNormalised, "PM23\tN0A1 0000\n", {"PM23\tN0A1 0000"}},
      {EntryMode::kNormalised, "{M23N0A1~000\x7F\n", {"{M23N0A1~000\x7F"}},
      {EntryMode::kNormalised, std::string("PM23N0A1\0" "0000\n", 14), {std::string("PM23N0A1\0" "0000", 13)}},
      {EntryMode::kNormalised, "ABCDEFGHIJKLMNOPQRSTUVWX\nABCDEFGHIJKLMNOPQRSTUVWXY\n",
       {"ABCDEFGHIJKLMNOPQRSTUVWX", "ABCDEFGHIJKLMNOPQRSTUVWX"}},
      {EntryMode::kRaw, " rm23 \r\n\r\n\r\r\n x\r", {" rm23 ", " x"}},
      {EntryMode::kRaw, longLine, {"  rm23n0a1" + std::string(14, '7')}},
      // UTF-8 read into Windows-1252: each character one place, only a to z made capitals.
      {EntryMode::kNormalised, "rm23\xC3\xA9" "0a1\n", {"RM23\xE9" "0A1"}, kUtf8},
      {EntryMode::kNormalised, manyAccents + "\n", {std::string(24, '\xE9')}, kUtf8},
      {EntryMode::kNormalised, "r\xE2\x82\xAC \n", {"R\x80"}, kUtf8},  // the euro sign
      // A byte-order mark before a line is dropped as a blank there is, and nowhere else.
      {EntryMode::kNormalised, "\xEF\xBB\xBFrm23\n \xEF\xBB\xBF r\xEF\xBB\xBF\n", {"RM23", "R?"}, kUtf8},
      // What has no Windows-1252 form, and bytes that are not UTF-8, become '?' as in the
      // window: Cyrillic Zhe, a lone Latin-1 byte, a sequence cut short by the line's end.
      {EntryMode::kNormalised, "R\xD0\x96M\nR\xE9M\nR\xC3\n\xF0\x9F\x9A\x97\n", {"R?M", "R?M", "R?", "?"},
       kUtf8},
      {EntryMode::kNormalised, "r\xC3\xA9\n", {"R\xC3\xA9"}},  // Windows-1252 bytes stay so
      {EntryMode::kRaw, "\xEF\xBB\xBFr\xC3\xA9\n", {"\xEF\xBB\xBFr\xC3\xA9"}, kUtf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "input \"" << c.input << '"');
    EXPECT_EQ(Entries(c.mode, {c.input}, c.text), c.want);
    for (std::size_t cut = 0; cut <= c.input.size(); ++cut) {
      const std::string_view input = c.input;
      EXPECT_EQ(Entries(c.mode, {input.substr(0, cut), input.substr(cut)}, c.text), c.want) << cut;
    }
  }
}

// The start of standard input, however it is cut: a UTF-8 byte-order mark dropped, UTF-16's
// recognised, and bytes that only begin like a mark passed on whole.
// Both ways of finding a line end (SSE2 here, words in the web build) find the first CR or LF
// at every place in texts of up to three words, among the bytes next to CR and LF, their
// twins from 0x80 on, and with a second line end after the first, where a borrow could mark a
// byte that is none.
TEST(FindLineEnd, FindsTheFirstCrOrLfAtEveryPlace) {
  const std::string fillers[] = {"ABCDEFGH", std::string("\x0B\x0C\x0E\x09\x00\x8A\x8D\xFF", 8),
                                 "\x8A\x8D\x8A\x8D\x8A\x8D\x8A\x8D"};
  for (const std::string& filler : fillers) {
    for (std::size_t length = 0; length <= 24; ++length) {
      std::string text;
      for (std::size_t i = 0; i < length; ++i) text += filler[i % filler.size()];
      for (const char ending : {'\n', '\r'}) {
        for (std::size_t first = 0; first <= length; ++first) {  // `length`: no line end
          std::string line = text;
          if (first < length) line[first] = ending;
          if (first + 1 < length) line[first + 1] = '\n';
          const char* const begin = line.data();
          const char* const end = begin + line.size();
          SCOPED_TRACE(testing::Message() << "filler " << &filler - fillers << ", length " << length
                                          << ", line end at " << first);
          EXPECT_EQ(FindLineEnd(begin, end) - begin, static_cast<std::ptrdiff_t>(first));
          EXPECT_EQ(FindLineEndInWords(begin, end) - begin, static_cast<std::ptrdiff_t>(first));
        }
      }
    }
  }
}

TEST(InputStart, DropsTheUtf8MarkAndRecognisesUtf16) {
  struct Case {
    std::string input;
    InputStartKind want;
    std::string passed;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBFR\n", InputStartKind::kText, "R\n"},
      {"\xEF\xBB\xBF", InputStartKind::kText, ""},
      {"\xEF\xBBR", InputStartKind::kText, "\xEF\xBBR"},
      {"\xEF", InputStartKind::kText, "\xEF"},
      {"R\xEF\xBB\xBF", InputStartKind::kText, "R\xEF\xBB\xBF"},
      {"\xFF\xFER\0", InputStartKind::kUtf16, ""},
      {std::string("\xFE\xFF\0R", 4), InputStartKind::kUtf16, ""},
      {"\xFFR", InputStartKind::kText, "\xFFR"},
      {"", InputStartKind::kText, ""},
  };
  for (const Case& c : cases) {
    for (std::size_t cut = 0; cut <= c.input.size(); ++cut) {
      InputStart start;
      std::string passed;
      const auto pass = [&](std::string_view bytes) { passed += bytes; };
      start.Feed(std::string_view(c.input).substr(0, cut), pass);
      start.Feed(std::string_view(c.input).substr(cut), pass);
      start.Finish(pass);
      EXPECT_EQ(start.kind(), c.want) << c.input << " cut at " << cut;
      EXPECT_EQ(passed, c.passed) << c.input << " cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace fendral::lists

namespace fendral::lists {
namespace {

// CSV rows, however the input is cut: each row's bytes as they came without its line ending,
// its cells unquoted, its number among the lines (empty ones counted, not handed on), and how
// a quote that RFC 4180 does not allow breaks it.
TEST(CsvReader, SameRowsWhereverTheInputIsCut) {
  struct Row {
    std::uint64_t number;
    std::string bytes;
    std::vector<std::string> cells;
    CsvFault fault = CsvFault::kNone;
    bool operator==(const Row&) const = default;
  };
  struct Case {
    std::string input;
    std::vector<Row> want;
  };
  constexpr CsvFault kInUnquoted = CsvFault::kQuoteInUnquotedCell;
  constexpr CsvFault kAfterClosing = CsvFault::kTextAfterClosingQuote;
  constexpr CsvFault kUnclosed = CsvFault::kUnclosedQuote;
  const Case cases[] = {
      {"a,b\r\n1,2\r\n", {{1, "a,b", {"a", "b"}}, {2, "1,2", {"1", "2"}}}},
      {"a,,\n\n,x", {{1, "a,,", {"a", "", ""}}, {3, ",x", {"", "x"}}}},
      {"\"a,b\",\"say \"\"hi\"\"\"\r\"\"\r", {{1, "\"a,b\",\"say \"\"hi\"\"\"", {"a,b", "say \"hi\""}},
                                             {2, "\"\"", {""}}}},
      {"\"two\r\nlines\",x\r\ny", {{1, "\"two\r\nlines\",x", {"two\r\nlines", "x"}}, {2, "y", {"y"}}}},
      // A broken row: from the quote that broke it to its line end, quotes are text.
      {"a\"b,\"c\"d\n\"e\"\n", {{1, "a\"b,\"c\"d", {"a\"b", "\"c\"d"}, kInUnquoted}, {2, "\"e\"", {"e"}}}},
      {"\"ab\"c,d\r\ne", {{1, "\"ab\"c,d", {"\"ab\"c", "d"}, kAfterClosing}, {2, "e", {"e"}}}},
      // A stray quote costs its own row only: the rows its cell ran over are read again.
      {"\"Smith, J,R\n\"Lee, K\",J\n",
       {{1, "\"Smith, J,R", {"\"Smith", " J", "R"}, kAfterClosing}, {2, "\"Lee, K\",J", {"Lee, K", "J"}}}},
      {"x,\"open\r\n", {{1, "x,\"open", {"x", "\"open"}, kUnclosed}}},
      {"a,\"b\r\nc,\"d\ne\n",
       {{1, "a,\"b", {"a", "\"b"}, kAfterClosing}, {2, "c,\"d", {"c", "\"d"}, kUnclosed}, {3, "e", {"e"}}}},
  };
  for (const Case& c : cases) {
    for (std::size_t cut = 0; cut <= c.input.size(); ++cut) {
      CsvReader reader;
      std::vector<Row> rows;
      const auto collect = [&](const InputRow& row) {
        rows.push_back({reader.Rows(), std::string(row.bytes), {row.cells.begin(), row.cells.end()}, row.fault});
      };
      reader.Feed(std::string_view(c.input).substr(0, cut), collect);
      reader.Feed(std::string_view(c.input).substr(cut), collect);
      reader.Finish(collect);
      EXPECT_TRUE(rows == c.want) << c.input << " cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace fendral::lists
