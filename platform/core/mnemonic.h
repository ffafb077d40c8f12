#pragma once
// The "&" marker of control and menu texts, read the one way every backend shows it: "&" before
// a character underlines it and makes it the mnemonic (the first one counts), "&&" shows one
// "&", and a "&" at the very end shows as itself.

#include <string>
#include <string_view>

namespace platform::core {

/// A text as it is shown, its markers taken out.
struct MnemonicText {
  std::string shown;    // Windows-1252, as the text was
  int underlined = -1;  // where in `shown` the mnemonic stands; -1 for none

  /// The mnemonic in upper case, as a key is matched with it; 0 for none.
  char Letter() const;
};

/// Reads the markers of `windows1252`.
MnemonicText ParseMnemonic(std::string_view windows1252);

}  // namespace platform::core
