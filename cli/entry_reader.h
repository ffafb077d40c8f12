#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace fendral::cli {

/// How an entry is taken from a line of input.
enum class EntryMode {
  /// As the window's entry field takes it: blanks and tabs dropped at both ends, a to z made
  /// upper case, at most the first 24 characters kept.
  kNormalised,
  /// Bytes as they are, only cut to 24 characters.
  kRaw,
};

/// Builds one entry from the bytes of one line, fed one at a time, in constant memory however
/// long the line is.
class EntryBuilder {
 public:
  /// The most characters an entry keeps, as the window's field hands over.
  static constexpr std::size_t kMaxLength = 24;

  explicit EntryBuilder(EntryMode mode) : mode_(mode) {}

  void Add(char c);
  /// The finished entry (empty when nothing is left of the line); valid until the next Add.
  /// The builder is then ready for the next line.
  std::string_view Finish();

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

  EntryMode mode_;
  std::array<char, kMaxLength> chars_{};
  std::size_t size_ = 0;
  // Of the kept characters, how many precede the blanks at their end: the entry ends there
  // unless something other than a blank follows them further on.
  std::size_t sizeWithoutTrailingBlanks_ = 0;
  bool textAfterKept_ = false;
};

/// Splits a byte stream into lines at LF, dropping a CR that stands just before an LF, and hands
/// each line's entry to a callback as soon as its line ends. A last line without LF counts too.
class EntryReader {
 public:
  explicit EntryReader(EntryMode mode) : builder_(mode) {}

  /// Feeds a chunk of input; `onEntry(std::string_view)` is called for every non-empty entry
  /// whose line ends within it.
  template <typename OnEntry>
  void Feed(std::string_view chunk, OnEntry&& onEntry) {
    for (const char c : chunk) {
      if (c == '\n') {
        pendingCr_ = false;
        Emit(onEntry);
        continue;
      }
      if (pendingCr_) builder_.Add('\r');
      pendingCr_ = c == '\r';
      if (!pendingCr_) builder_.Add(c);
    }
  }

  /// Ends the input: the last line, if it has no LF, gives its entry now (a lone CR at the very
  /// end is an ordinary character of it).
  template <typename OnEntry>
  void Finish(OnEntry&& onEntry) {
    if (pendingCr_) builder_.Add('\r');
    pendingCr_ = false;
    Emit(onEntry);
  }

 private:
  template <typename OnEntry>
  void Emit(OnEntry& onEntry) {
    const std::string_view entry = builder_.Finish();
    if (!entry.empty()) onEntry(entry);
  }

  EntryBuilder builder_;
  bool pendingCr_ = false;
};

}  // namespace fendral::cli
