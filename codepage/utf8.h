#pragma once
// What is well-formed UTF-8, for every reader of UTF-8 here: a message showing an argument, and
// vindecode and the dialog manager reading text into Windows-1252. The rule is Unicode's own
// (its table of well-formed byte sequences): no overlong form, no surrogate, nothing above
// U+10FFFF. Each byte that begins no well-formed sequence counts alone, so a reader fed a byte at
// a time and one that looks ahead agree on every byte.

#include <cstddef>
#include <string_view>

namespace platform::core {

/// What a byte of 0x80 or above promises as the first byte of a well-formed UTF-8 sequence.
struct Utf8Lead {
  int length = 0;  ///< the sequence's length, 2 to 4; 0 where the byte begins none
  unsigned char secondLow = 0x80;   ///< the range of the sequence's second byte, which
  unsigned char secondHigh = 0xBF;  ///< rules out what the sequence may not encode
};

/// The promise of `byte`. Continuation bytes (0x80 to 0xBF), C0 and C1 (which only begin
/// overlong forms) and F5 to FF (beyond U+10FFFF) begin no sequence.
constexpr Utf8Lead Utf8LeadOf(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {2};
  if (byte == 0xE0) return {3, 0xA0};        // not overlong
  if (byte == 0xED) return {3, 0x80, 0x9F};  // not a surrogate, U+D800 to U+DFFF
  if (byte >= 0xE1 && byte <= 0xEF) return {3};
  if (byte == 0xF0) return {4, 0x90};        // not overlong
  if (byte == 0xF4) return {4, 0x80, 0x8F};  // not above U+10FFFF
  if (byte >= 0xF1 && byte <= 0xF3) return {4};
  return {};
}

/// Whether `byte` may stand at place `index` (1 to lead.length - 1) of a sequence that `lead`
/// begins.
constexpr bool Utf8Continues(const Utf8Lead& lead, int index, unsigned char byte) {
  return index == 1 ? byte >= lead.secondLow && byte <= lead.secondHigh : (byte & 0xC0) == 0x80;
}

/// The length of the well-formed sequence of two to four bytes at the start of `bytes`; 0 where
/// they start with no such sequence (with ASCII, a byte that begins none, or a sequence cut short
/// or broken).
constexpr std::size_t Utf8SequenceLength(std::string_view bytes) {
  if (bytes.empty()) return 0;
  const Utf8Lead lead = Utf8LeadOf(static_cast<unsigned char>(bytes.front()));
  if (lead.length == 0 || bytes.size() < static_cast<std::size_t>(lead.length)) return 0;
  for (int i = 1; i < lead.length; ++i) {
    if (!Utf8Continues(lead, i, static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]))) {
      return 0;
    }
  }
  return static_cast<std::size_t>(lead.length);
}

}  // namespace platform::core
