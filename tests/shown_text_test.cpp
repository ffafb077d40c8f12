// What a message shows of an argument's bytes: well-formed UTF-8 of printable characters as it
// is, every other byte of a control or of broken UTF-8 as \xHH. What is well-formed, and the C1
// controls, are in utf8_test.cpp, beside what the code page makes of the same bytes.
#include <gtest/gtest.h>

#include <string>

#include "shown_text.h"

namespace fendral {
namespace {

TEST(ShownText, EscapesControlsAndBrokenUtf8Only) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string want;
  };
  const Case cases[] = {
      {"printable ASCII", "xml -1", "xml -1"},
      {"backslash", "a\\b", "a\\\\b"},
      {"C0 controls and DEL", std::string("\x1b]0;\x07\0\x7f", 7), "\\x1B]0;\\x07\\x00\\x7F"},
      {"two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x9a\x97", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x9a\x97"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownText(c.bytes), c.want) << c.name;
}

}  // namespace
}  // namespace fendral
