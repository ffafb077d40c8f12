#pragma once
// The system's ANSI code page, Windows-1252: every text the dialog manager keeps (an entry's
// text, a list's lines, the templates' texts) is held as its single-byte characters, and
// vindecode reads its UTF-8 input into them as the window would hold the same text typed. The
// names are the dialog manager's, in its namespace, which holds most of their users.

#include <array>
#include <string>
#include <string_view>

#include "utf8.h"

namespace platform::core {

/// The character that byte `byte` stands for. The five places of 0x80 to 0x9F that name no
/// character keep the C1 control of the same number, as the platform's own conversion does.
char32_t CharOfWindows1252(unsigned char byte);

/// The Windows-1252 byte of `c`, or '?' where it has none.
char Windows1252Of(char32_t c);

/// One Windows-1252 byte that a Utf8Decoder has made, and what it stands for where it is a '?'
/// in the place of something else.
struct DecodedByte {
  enum class Replaced : unsigned char { kNothing, kCharacter, kNotUtf8 };
  char byte;
  Replaced replaced = Replaced::kNothing;
  char32_t character = 0;   ///< for kCharacter: the character with no Windows-1252 form
  unsigned char notUtf8 = 0;  ///< for kNotUtf8: the byte that begins no well-formed character
};

/// UTF-8 turned into Windows-1252 a byte at a time, for text that comes in pieces: the bytes
/// it gives for a text are those of Utf8ToWindows1252, however the text is cut.
class Utf8Decoder {
 public:
  /// Takes the next byte of the text; calls `out(DecodedByte)` for each byte it completes.
  template <typename Out>
  void Put(unsigned char byte, Out&& out) {
    if (taken_ > 0) {
      if (Utf8Continues(lead_, taken_, byte)) {
        character_ = (character_ << 6) | (byte & 0x3F);
        sequence_[static_cast<std::size_t>(taken_)] = byte;
        if (++taken_ < lead_.length) return;
        taken_ = 0;
        const char mapped = Windows1252Of(character_);
        if (mapped == '?') {
          out(DecodedByte{'?', DecodedByte::Replaced::kCharacter, character_});
        } else {
          out(DecodedByte{mapped});
        }
        return;
      }
      End(out);  // what came so far begins no well-formed character; this byte starts afresh
    }
    if (byte < 0x80) {
      out(DecodedByte{static_cast<char>(byte)});
    } else if (const Utf8Lead lead = Utf8LeadOf(byte); lead.length != 0) {
      lead_ = lead;
      sequence_[0] = byte;
      taken_ = 1;
      character_ = byte & (0x7F >> lead.length);
    } else {
      out(NotUtf8(byte));
    }
  }

  /// Whether a character of several bytes has begun and not yet ended.
  bool Open() const { return taken_ > 0; }

  /// Ends the text: a sequence still open gives a '?' for each of its bytes.
  template <typename Out>
  void End(Out&& out) {
    for (int i = 0; i < taken_; ++i) out(NotUtf8(sequence_[static_cast<std::size_t>(i)]));
    taken_ = 0;
  }

 private:
  static DecodedByte NotUtf8(unsigned char byte) {
    return DecodedByte{'?', DecodedByte::Replaced::kNotUtf8, 0, byte};
  }

  char32_t character_ = 0;
  Utf8Lead lead_;
  std::array<unsigned char, 4> sequence_{};  // the open sequence's bytes so far
  int taken_ = 0;  // how many bytes of the open sequence have come, or 0
};

/// UTF-8 text as Windows-1252 bytes: a character with no Windows-1252 form (a character
/// beyond the 16-bit range counting as one) becomes '?'; so does each byte that begins no
/// well-formed UTF-8 character (utf8.h), one of a sequence cut short or broken too.
std::string Utf8ToWindows1252(std::string_view utf8);

/// Appends `c` in UTF-8.
void AppendUtf8(std::string& out, char32_t c);
/// The same into room for at least four bytes at `out`; returns the end of what it wrote.
char* AppendUtf8(char* out, char32_t c);

/// Windows-1252 bytes as UTF-8 text.
std::string Windows1252ToUtf8(std::string_view bytes);

/// The capital of a Windows-1252 letter, the byte itself for anything else; a letter with no
/// single capital ("ß", "µ") stays as it is, so no text changes its length.
char UpperCaseWindows1252(char c);

}  // namespace platform::core
