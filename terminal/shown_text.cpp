#include "shown_text.h"

#include <cstddef>

namespace fendral {
namespace {

// The length of the well-formed UTF-8 sequence of two to four bytes at the start of `bytes`
// that is not a C1 control, or 0.
std::size_t PrintableSequence(std::string_view bytes) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = at(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (C1ControlAt(bytes) != 0) return 0;   // well-formed, but a control
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  }
  if (length == 0 || bytes.size() < length || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (at(i) < 0x80 || at(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::size_t C1ControlAt(std::string_view bytes) {
  // U+0080 to U+009F: 0xC2, then 0x80 to 0x9F.
  const bool c1 = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xC2 &&
                  static_cast<unsigned char>(bytes[1]) >= 0x80 &&
                  static_cast<unsigned char>(bytes[1]) <= 0x9F;
  return c1 ? 2 : 0;
}

ShownPiece ShowFirst(std::string_view bytes) {
  constexpr char kHexDigits[] = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(bytes.front());
  if (byte == '\\') return {{'\\', '\\'}, 2, 1};
  if (byte >= 0x20 && byte < 0x7F) return {{static_cast<char>(byte)}, 1, 1};
  if (byte >= 0x80) {
    if (const std::size_t length = PrintableSequence(bytes); length != 0) {
      ShownPiece piece{{}, length, length};
      bytes.copy(piece.text.data(), length);
      return piece;
    }
  }
  return {{'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]}, 4, 1};
}

std::string ShownText(std::string_view bytes) {
  std::string shown;
  while (!bytes.empty()) {
    const ShownPiece piece = ShowFirst(bytes);
    shown += piece.view();
    bytes.remove_prefix(piece.taken);
  }
  return shown;
}

}  // namespace fendral
