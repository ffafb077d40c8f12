#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace fendral {

/// `bytes`, from an argument, made safe to show in a message on a terminal: printable ASCII and
/// well-formed UTF-8 of printable characters as they are, a backslash doubled, and each byte of
/// a control character (C0, DEL and C1) or of what is not well-formed UTF-8 written as \xHH.
std::string ShownText(std::string_view bytes);

/// The length of the UTF-8 form of a C1 control (U+0080 to U+009F) at the start of `bytes`,
/// which is 2, or 0 where none begins there.
std::size_t C1ControlAt(std::string_view bytes);

/// One step of ShownText, for a message that may allocate nothing: how the start of `bytes`
/// (not empty) is shown, and how many of its bytes that takes.
struct ShownPiece {
  std::array<char, 4> text;
  std::size_t size;
  std::size_t taken;

  std::string_view view() const { return {text.data(), size}; }
};
ShownPiece ShowFirst(std::string_view bytes);

}  // namespace fendral
