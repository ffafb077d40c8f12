#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace platform {

/// The text as single-byte Windows-1252 characters; a character with no Windows-1252 form
/// (a surrogate pair counting as one character) becomes '?'.
std::string ToWindows1252(const QString& text);

/// Windows-1252 bytes as text.
QString FromWindows1252(std::string_view bytes);

}  // namespace platform
