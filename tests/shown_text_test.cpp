// What a message shows of an argument's bytes: well-formed UTF-8 of printable characters as it
// is, every other byte of a control or of broken UTF-8 as \xHH.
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
      {"C1 control (U+009B, CSI)", "\xc2\x9b" "2J", "\\xC2\\x9B2J"},
      {"U+00A0, the first after C1", "\xc2\xa0", "\xc2\xa0"},
      {"lone continuation byte", "\x80", "\\x80"},
      {"Latin-1 byte", "caf\xe9", "caf\\xE9"},
      {"cut short at the end", "\xe2\x82", "\\xE2\\x82"},
      {"cut short before ASCII", "\xe2\x82x", "\\xE2\\x82x"},
      {"overlong", "\xc0\xaf\xe0\x80\xaf", "\\xC0\\xAF\\xE0\\x80\\xAF"},
      {"surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
      {"above U+10FFFF", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownText(c.bytes), c.want) << c.name;
}

}  // namespace
}  // namespace fendral
