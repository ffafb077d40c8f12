/*
 * Both directions go character by character through the core's own mapping, one byte to one UTF-16
 * unit.
 */
#pragma once
// The core's Windows-1252 texts as Qt strings, and back.

#include <QString>
#include <string>
#include <string_view>

#include "windows1252.h"

namespace platform::qt {

inline QString FromWindows1252(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (const char b : bytes) {
    // Where char is signed, byte 0x80 would otherwise reach the lookup as -128.
    text.append(
        QChar(static_cast<char16_t>(core::CharOfWindows1252(static_cast<unsigned char>(b)))));
  }
  return text;
}

inline std::string ToWindows1252(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  // UCS-4 joins surrogate pairs, so a character beyond U+FFFF yields one byte, not two.
  for (const char32_t c : text.toUcs4()) bytes.push_back(core::Windows1252Of(c));
  return bytes;
}

}  // namespace platform::qt
