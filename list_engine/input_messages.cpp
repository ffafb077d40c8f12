#include "input_messages.h"

#include "shown_text.h"

namespace fendral::lists {
namespace {

// Where the text of an entry came from.
std::string Numbered(bool rows, std::uint64_t number) {
  return (rows ? "row " : "line ") + std::to_string(number);
}

// The words for a '?' that stands for something else.
std::string ReplacedText(const platform::core::DecodedByte& replaced) {
  constexpr char kHex[] = "0123456789ABCDEF";
  if (replaced.replaced == platform::core::DecodedByte::Replaced::kNotUtf8) {
    const char byte[] = {'\\', 'x', kHex[replaced.notUtf8 >> 4], kHex[replaced.notUtf8 & 0xF]};
    return "byte " + std::string(byte, sizeof byte) + " is not UTF-8; read as ?";
  }
  std::string codePoint = "U+";
  const int first = replaced.character > 0xFFFFF ? 20 : replaced.character > 0xFFFF ? 16 : 12;
  for (int shift = first; shift >= 0; shift -= 4) {
    codePoint += kHex[(replaced.character >> shift) & 0xF];
  }
  std::string utf8;
  platform::core::AppendUtf8(utf8, replaced.character);
  return ShownText(utf8) + " (" + codePoint +
         ") has no Windows-1252 form; read as ?, as the window reads it";
}

}  // namespace

std::string ReplacedMessage(const platform::core::DecodedByte& replaced, bool rows, std::uint64_t number) {
  return Numbered(rows, number) + ": " + ReplacedText(replaced);
}

std::string CsvFaultMessage(CsvFault fault, std::uint64_t row) {
  const char* what = "";
  switch (fault) {
    case CsvFault::kNone: break;
    case CsvFault::kQuoteInUnquotedCell: what = "a quote inside a cell that does not begin with one"; break;
    case CsvFault::kTextAfterClosingQuote: what = "text after a cell's closing quote"; break;
    case CsvFault::kUnclosedQuote: what = "a quoted cell has no closing quote"; break;
  }
  return Numbered(true, row) + ": " + what +
         "; the row is read to its line end with its quotes as text, and not decoded";
}

}  // namespace fendral::lists
