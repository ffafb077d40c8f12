#include "mnemonic.h"

#include "windows1252.h"

namespace platform::core {

char MnemonicText::Letter() const {
  return underlined < 0 ? 0 : UpperCaseWindows1252(shown[static_cast<std::size_t>(underlined)]);
}

MnemonicText ParseMnemonic(std::string_view windows1252) {
  MnemonicText text;
  text.shown.reserve(windows1252.size());
  for (std::size_t i = 0; i < windows1252.size(); ++i) {
    if (windows1252[i] == '&' && i + 1 < windows1252.size()) {
      ++i;
      if (windows1252[i] != '&' && text.underlined < 0) {
        text.underlined = static_cast<int>(text.shown.size());
      }
    }
    text.shown.push_back(windows1252[i]);
  }
  return text;
}

}  // namespace platform::core
