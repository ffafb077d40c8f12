#pragma once
// The system's ANSI code page, Windows-1252: every text the dialog manager keeps (an entry's
// text, a list's lines, the templates' texts) is held as its single-byte characters, and
// vindecode reads its UTF-8 input into them as the window would hold the same text typed. The
// names are the dialog manager's, in its namespace, which holds most of their users.

#include <string>
#include <string_view>

namespace platform::core {

/// The character that byte `byte` stands for. The five places of 0x80 to 0x9F that name no
/// character keep the C1 control of the same number, as the platform's own conversion does.
char32_t CharOfWindows1252(unsigned char byte);

/// The Windows-1252 byte of `c`, or '?' where it has none.
char Windows1252Of(char32_t c);

/// UTF-8 text as Windows-1252 bytes: a character with no Windows-1252 form (a character
/// beyond the 16-bit range counting as one) becomes '?'; a malformed byte also becomes '?'.
std::string Utf8ToWindows1252(std::string_view utf8);

/// Windows-1252 bytes as UTF-8 text.
std::string Windows1252ToUtf8(std::string_view bytes);

/// The capital of a Windows-1252 letter, the byte itself for anything else; a letter with no
/// single capital ("ß", "µ") stays as it is, so no text changes its length.
char UpperCaseWindows1252(char c);

}  // namespace platform::core
