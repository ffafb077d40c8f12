// The line reader gives the same entries however its input is cut into chunks: every input
// below is fed whole and cut at every place (a CR LF or a long line across two reads). A line
// ends in LF, CR LF or a lone CR.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry_reader.h"

namespace fendral::cli {
namespace {

std::vector<std::string> Entries(EntryMode mode, const std::vector<std::string_view>& chunks) {
  std::vector<std::string> entries;
  auto collect = [&](std::string_view entry) { entries.emplace_back(entry); };
  EntryReader reader(mode);
  for (std::string_view chunk : chunks) reader.Feed(chunk, collect);
  reader.Finish(collect);
  return entries;
}

TEST(EntryReader, SameEntriesWhereverTheInputIsCut) {
  struct Case {
    EntryMode mode;
    std::string input;
    std::vector<std::string> want;
  };
  const std::string longLine = "  rm23n0a1" + std::string(100, '7') + "  \r\n";
  const Case cases[] = {
      {EntryMode::kNormalised, "rm23\r\nR\r\n", {"RM23", "R"}},
      {EntryMode::kNormalised, "RM23\rJH23\r", {"RM23", "JH23"}},  // classic Mac line endings
      {EntryMode::kNormalised, "R\r\r\nM\rX\n\r", {"R", "M", "X"}},
      {EntryMode::kNormalised, " \t a b \t \n\n  \nc", {"A B", "C"}},
      {EntryMode::kNormalised, longLine, {"RM23N0A1" + std::string(16, '7')}},
      {EntryMode::kNormalised, "ABCDEFGHIJKLMNOPQRSTUVW   \n", {"ABCDEFGHIJKLMNOPQRSTUVW"}},
      {EntryMode::kNormalised, "ABCDEFGHIJKLMNOPQRSTUVW   x\n", {"ABCDEFGHIJKLMNOPQRSTUVW "}},
      {EntryMode::kRaw, " rm23 \r\n\r\n\r\r\n x\r", {" rm23 ", " x"}},
      {EntryMode::kRaw, longLine, {"  rm23n0a1" + std::string(14, '7')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "input \"" << c.input << '"');
    EXPECT_EQ(Entries(c.mode, {c.input}), c.want);
    for (std::size_t cut = 0; cut <= c.input.size(); ++cut) {
      const std::string_view input = c.input;
      EXPECT_EQ(Entries(c.mode, {input.substr(0, cut), input.substr(cut)}), c.want) << cut;
    }
  }
}

}  // namespace
}  // namespace fendral::cli
