#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "vin_advice.h"
#include "vin_entry.h"
#include "windows1252.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fendral::lists {

/// Eight bytes tested at once in a 64-bit word, for the line reader's fast paths.
namespace word_bytes {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kTops = kOnes * 0x80;  ///< the top bit of every byte

/// The eight bytes at `at`, in the machine's order.
inline std::uint64_t Load(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

/// The top bit of each of the eight bytes set where the byte is from `low` to `high`, both ASCII.
constexpr std::uint64_t InRange(std::uint64_t bytes, char low, char high) {
  const std::uint64_t low7 = bytes & (kOnes * 0x7F);
  // The top bit of each byte: set where its low seven bits are `low` or more, then where they
  // are above `high`; no byte carries into the next.
  const std::uint64_t fromLow = low7 + kOnes * static_cast<std::uint64_t>(0x80 - low);
  const std::uint64_t pastHigh = low7 + kOnes * static_cast<std::uint64_t>(0x80 - high - 1);
  return fromLow & ~pastHigh & ~bytes & kTops;
}

}  // namespace word_bytes

/// How an entry is taken from a line of input.
enum class EntryMode {
  /// Blanks and tabs dropped at both ends, a to z made upper case (no other byte changes), at
  /// most the first kVinEntryMaxLength characters kept: what the window reads of a typed VIN
  /// in the common case, though its entry field trims nothing and upper-cases every letter.
  kNormalised,
  /// Bytes as they are, only cut to kVinEntryMaxLength characters.
  kRaw,
};

/// What the bytes of a line are, for kNormalised: Windows-1252 already (the window's own
/// texts), or UTF-8 (as terminals and files on this system are), turned into Windows-1252 as
/// the window turns typed text, a character it has no byte for, or bytes that are not UTF-8,
/// becoming '?'.
/// A U+FEFF before anything else of a UTF-8 line is dropped: a byte-order mark.
enum class InputText { kWindows1252, kUtf8 };

/// The byte-order mark, U+FEFF.
inline constexpr char32_t kByteOrderMark = 0xFEFF;

/// Builds one entry from the bytes of one line, fed one at a time, in constant memory however
/// long the line is.
class EntryBuilder {
 public:
  /// The most characters an entry keeps, as many as the window reads of its entry field.
  static constexpr std::size_t kMaxLength = kVinEntryMaxLength;

  /// The most characters the pasted text keeps (KeepPasted): a line of any length costs no more.
  static constexpr std::size_t kPastedMaxLength = kPastedVinMaxLength;

  explicit EntryBuilder(EntryMode mode, InputText text = InputText::kWindows1252)
      : mode_(mode), utf8_(mode == EntryMode::kNormalised && text == InputText::kUtf8) {}

  /// From the next line on, keeps beside each entry the line's text as pasted (Pasted), for
  /// --suggest: made as the entry is, but of its first kPastedMaxLength characters.
  void KeepPasted() {
    keepPasted_ = true;
    pasted_.reserve(kPastedMaxLength);
  }

  /// Adds bytes of the line (none of them its line ending).
  void Add(std::string_view bytes);
  void Add(char c) { Add(std::string_view(&c, 1)); }
  /// Takes a whole line at once, where nothing of it has been added yet: the same entry as
  /// adding its bytes, faster.
  void AddWholeLine(std::string_view line);

  /// Where `line`, a whole line of which nothing has been added yet, is its own entry, true,
  /// the builder left as Finish leaves it (nothing replaced); else false, nothing done. Written
  /// by hand for speed, as the one test on the common line: a line of 8 to kMaxLength bytes,
  /// each printable ASCII but a blank or a to z, is what every mode makes of it; three
  /// words, overlapping where the line is shorter than theirs, test it whole.
  bool IsOwnEntry(std::string_view line) {
    static_assert(kMaxLength <= 3 * 8);
    const std::size_t n = line.size();
    if (n < 8 || n > kMaxLength || keepPasted_) return false;
    if ((PlainMarks(word_bytes::Load(line.data())) &
         PlainMarks(word_bytes::Load(line.data() + (n < 16 ? n - 8 : 8))) &
         PlainMarks(word_bytes::Load(line.data() + n - 8))) != word_bytes::kTops) {
      return false;
    }
    finishedReplaced_ = platform::core::DecodedByte{0};
    return true;
  }

  /// The finished entry (empty when nothing is left of the line); valid until the next Add.
  /// The builder is then ready for the next line.
  std::string_view Finish();

  /// For the entry Finish gave last: the first '?' of it that stands for something else (a
  /// character with no Windows-1252 form, or a byte that is not UTF-8), or a DecodedByte with
  /// nothing replaced.
  const platform::core::DecodedByte& FirstReplaced() const { return finishedReplaced_; }

  /// For the entry Finish gave last, where KeepPasted was asked: the line as pasted, its ends
  /// trimmed and a to z upper case as in the entry, up to kPastedMaxLength characters; valid
  /// until the next Add.
  std::string_view Pasted() const { return finishedPasted_; }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t'; }
  // The top bit of each of the eight bytes set where the byte is from '!' to '`'.
  static std::uint64_t PlainMarks(std::uint64_t bytes) {
    return word_bytes::InRange(bytes, '!', '`');
  }
  // One character of the entry, in Windows-1252.
  void AddChar(char c);
  void AddDecoded(const platform::core::DecodedByte& decoded);

  EntryMode mode_;
  bool utf8_;
  platform::core::Utf8Decoder decoder_;
  platform::core::DecodedByte replaced_{0};
  platform::core::DecodedByte finishedReplaced_{0};
  std::array<char, kMaxLength> chars_{};
  std::size_t size_ = 0;
  // Of the kept characters, how many precede the blanks at their end: the entry ends there
  // unless something other than a blank follows them further on.
  std::size_t sizeWithoutTrailingBlanks_ = 0;
  bool textAfterKept_ = false;
  bool keepPasted_ = false;
  std::string pasted_;
  std::string finishedPasted_;
};

/// FindLineEnd's way where there is no SSE2: eight bytes tested in a word (on a little-endian
/// machine; elsewhere byte by byte).
inline const char* FindLineEndInWords(const char* at, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    // A byte of the word equal to LF or CR is zero after the XOR; (x - 1) & ~x sets the top bit
    // of a zero byte, and of no byte below the first zero, which is the one wanted.
    using word_bytes::kOnes, word_bytes::kTops;
    for (; end - at >= 8; at += 8) {
      const std::uint64_t word = word_bytes::Load(at);
      const std::uint64_t lf = word ^ (kOnes * '\n');
      const std::uint64_t cr = word ^ (kOnes * '\r');
      const std::uint64_t ends = (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kTops;
      if (ends != 0) return at + std::countr_zero(ends) / 8;
    }
  }
  while (at != end && *at != '\n' && *at != '\r') ++at;
  return at;
}

/// The first CR or LF in [at, end), or end. Written by hand for speed: lines are short, and a
/// library call per line (or per byte, to look for two bytes at once) cost more than the rest
/// of reading; sixteen bytes are tested at a time where there is SSE2, else eight in a word.
inline const char* FindLineEnd(const char* at, const char* end) {
#if defined(__SSE2__)
  for (; end - at >= 16; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const int ends = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                                                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
    if (ends != 0) return at + std::countr_zero(static_cast<unsigned>(ends));
  }
  while (at != end && *at != '\n' && *at != '\r') ++at;
  return at;
#else
  return FindLineEndInWords(at, end);
#endif
}

/// Splits a byte stream into lines, each ended by LF, CR LF or a lone CR, and hands each line's
/// entry to a callback as soon as its line ends. A last line without an ending counts too.
class EntryReader {
 public:
  explicit EntryReader(EntryMode mode, InputText text = InputText::kWindows1252)
      : builder_(mode, text) {}

  /// How many lines have ended so far, empty ones too; while `onEntry` runs, the number of the
  /// line whose entry it was given.
  std::uint64_t Lines() const { return lines_; }
  /// For the entry `onEntry` was given: EntryBuilder::FirstReplaced.
  const platform::core::DecodedByte& FirstReplaced() const { return builder_.FirstReplaced(); }
  /// EntryBuilder::KeepPasted, and for the entry `onEntry` was given, EntryBuilder::Pasted.
  void KeepPasted() { builder_.KeepPasted(); }
  std::string_view Pasted() const { return builder_.Pasted(); }

  /// Feeds a chunk of input; `onEntry(std::string_view)` is called for every non-empty entry
  /// whose line ends within it.
  template <typename OnEntry>
  void Feed(std::string_view chunk, OnEntry&& onEntry) {
    const char* at = chunk.data();
    const char* const end = at + chunk.size();
    if (at != end && lfMayFollow_ && *at == '\n') ++at;  // the rest of a CR LF across chunks
    lfMayFollow_ = false;
    while (at != end) {
      const char* const lineEnd = FindLineEnd(at, end);
      const std::string_view line(at, static_cast<std::size_t>(lineEnd - at));
      if (lineEnd == end) {
        builder_.Add(line);  // the line goes on in the next chunk
        lineStarted_ = true;
        return;
      }
      if (lineStarted_) {
        builder_.Add(line);
        lineStarted_ = false;
        Emit(onEntry);
      } else if (builder_.IsOwnEntry(line)) {
        ++lines_;
        onEntry(line);
      } else {
        builder_.AddWholeLine(line);
        Emit(onEntry);
      }
      at = lineEnd + 1;
      if (*lineEnd == '\r') {
        if (at == end) {
          lfMayFollow_ = true;
        } else if (*at == '\n') {
          ++at;
        }
      }
    }
  }

  /// Ends the input: the last line, if it has no line ending, gives its entry now.
  template <typename OnEntry>
  void Finish(OnEntry&& onEntry) {
    lfMayFollow_ = false;
    if (!lineStarted_) return;
    lineStarted_ = false;
    Emit(onEntry);
  }

 private:
  template <typename OnEntry>
  void Emit(OnEntry& onEntry) {
    ++lines_;
    const std::string_view entry = builder_.Finish();
    if (!entry.empty()) onEntry(entry);
  }

  EntryBuilder builder_;
  bool lfMayFollow_ = false;  // the last chunk ended in a CR, which ended a line
  bool lineStarted_ = false;  // part of the current line came in an earlier chunk
  std::uint64_t lines_ = 0;
};

}  // namespace fendral::lists
