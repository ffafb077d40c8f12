// The two readers of UTF-8, one rule: what a message shows of an argument (ShownText) and what
// vindecode and the dialog manager hold of a text (Utf8ToWindows1252) take the same bytes for
// well-formed, each byte of what is not counting alone.
#include <gtest/gtest.h>

#include <string>

#include "shown_text.h"
#include "windows1252.h"

namespace {

using platform::core::DecodedByte;

// The bytes each '?' stands for that is no character of the text, in order.
std::string NotUtf8Bytes(const std::string& text) {
  std::string bytes;
  platform::core::Utf8Decoder decoder;
  const auto put = [&](const DecodedByte& decoded) {
    if (decoded.replaced == DecodedByte::Replaced::kNotUtf8) {
      bytes.push_back(static_cast<char>(decoded.notUtf8));
    }
  };
  for (const char c : text) decoder.Put(static_cast<unsigned char>(c), put);
  decoder.End(put);
  return bytes;
}

// Columns: the bytes; as a message shows them; as Windows-1252; the bytes that are not UTF-8.
TEST(Utf8, ShownTextAndWindows1252AgreeOnWhatIsWellFormed) {
  struct Case {
    const char* name;
    std::string bytes, shown, windows1252, notUtf8;
  };
  const Case cases[] = {
      // Overlong forms: the shortest form is the only one.
      {"C0 AF, '/' in two bytes", "\xC0\xAF", "\\xC0\\xAF", "??", "\xC0\xAF"},
      {"C1 81, 'A' in two bytes", "R\xC1\x81", "R\\xC1\\x81", "R??", "\xC1\x81"},
      {"E0 80 80, NUL in three bytes", "\xE0\x80\x80", "\\xE0\\x80\\x80", "???", "\xE0\x80\x80"},
      {"E0 9F BF, U+07FF in three bytes", "\xE0\x9F\xBF", "\\xE0\\x9F\\xBF", "???", "\xE0\x9F\xBF"},
      {"F0 80 80 AF, '/' in four bytes", "\xF0\x80\x80\xAF", "\\xF0\\x80\\x80\\xAF", "????",
       "\xF0\x80\x80\xAF"},
      {"F8 80 81 81, a five-byte lead", "\xF8\x80\x81\x81", "\\xF8\\x80\\x81\\x81", "????",
       "\xF8\x80\x81\x81"},
      // Surrogates, which UTF-16 alone may hold, and what lies above U+10FFFF.
      {"ED A0 80, U+D800", "\xED\xA0\x80", "\\xED\\xA0\\x80", "???", "\xED\xA0\x80"},
      {"ED BF BF, U+DFFF", "\xED\xBF\xBF", "\\xED\\xBF\\xBF", "???", "\xED\xBF\xBF"},
      {"F4 90 80 80, U+110000", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", "????",
       "\xF4\x90\x80\x80"},
      {"F5 80 80 80", "\xF5\x80\x80\x80", "\\xF5\\x80\\x80\\x80", "????", "\xF5\x80\x80\x80"},
      // Cut short: each byte that came is one '?', and what follows is read afresh.
      {"E2 82 at the end", "\xE2\x82", "\\xE2\\x82", "??", "\xE2\x82"},
      {"E2 82, then ASCII", "\xE2\x82x", "\\xE2\\x82x", "??x", "\xE2\x82"},
      {"E2 82, then a new character", "\xE2\x82\xC3\xA9", "\\xE2\\x82\xC3\xA9", "??\xE9", "\xE2\x82"},
      {"F0 9F 9A 97, then a continuation byte too many", "\xF0\x9F\x9A\x97\x97", "\xF0\x9F\x9A\x97\\x97",
       "??", "\x97"},
      {"a lone continuation byte", "\x80", "\\x80", "?", "\x80"},
      {"a Latin-1 byte", "caf\xE9", "caf\\xE9", "caf?", "\xE9"},
      // The last and first well-formed sequences around each of those: no '?' for bytes, and a
      // character with no Windows-1252 form is one '?'.
      {"DF BF, U+07FF", "\xDF\xBF", "\xDF\xBF", "?", ""},
      {"E0 A0 80, U+0800", "\xE0\xA0\x80", "\xE0\xA0\x80", "?", ""},
      {"ED 9F BF, U+D7FF", "\xED\x9F\xBF", "\xED\x9F\xBF", "?", ""},
      {"EE 80 80, U+E000", "\xEE\x80\x80", "\xEE\x80\x80", "?", ""},
      {"F0 90 80 80, U+10000", "\xF0\x90\x80\x80", "\xF0\x90\x80\x80", "?", ""},
      {"F4 8F BF BF, U+10FFFF", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", "?", ""},
      // C1 controls are well-formed, but a message shows them escaped; U+0081 keeps its place
      // in Windows-1252, U+009B has none.
      {"C2 81, U+0081", "\xC2\x81", "\\xC2\\x81", "\x81", ""},
      {"C2 9B, U+009B (CSI)", "\xC2\x9B" "2J", "\\xC2\\x9B2J", "?2J", ""},
      {"C2 A0, U+00A0", "\xC2\xA0", "\xC2\xA0", "\xA0", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fendral::ShownText(c.bytes), c.shown) << c.name;
    EXPECT_EQ(platform::core::Utf8ToWindows1252(c.bytes), c.windows1252) << c.name;
    EXPECT_EQ(NotUtf8Bytes(c.bytes), c.notUtf8) << c.name;
  }
}

}  // namespace
