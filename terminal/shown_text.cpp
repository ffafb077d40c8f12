#include "shown_text.h"

#include <cstddef>

#include "utf8.h"

namespace fendral {
namespace {

// The length of the well-formed UTF-8 sequence at the start of `bytes` where it is not a C1
// control (U+0080 to U+009F, C2 80 to C2 9F), or 0.
std::size_t PrintableSequence(std::string_view bytes) {
  if (C1ControlAt(bytes) != 0) return 0;  // well-formed, but a control
  return platform::core::Utf8SequenceLength(bytes);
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
