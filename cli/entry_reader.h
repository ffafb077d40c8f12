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

  /// Adds bytes of the line (none of them its line ending).
  void Add(std::string_view bytes);
  void Add(char c) { Add(std::string_view(&c, 1)); }
  /// Takes a whole line at once, where nothing of it has been added yet: the same entry as
  /// adding its bytes, faster.
  void AddWholeLine(std::string_view line);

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
    while (!chunk.empty()) {
      // A CR that ended the previous chunk is part of the line unless this LF follows it.
      if (pendingCr_ && chunk.front() != '\n') builder_.Add('\r');
      lineStarted_ = lineStarted_ || pendingCr_;
      pendingCr_ = false;
      const std::size_t lf = chunk.find('\n');
      std::string_view line = chunk.substr(0, lf);
      if (lf == std::string_view::npos) {
        // The line goes on in the next chunk; a CR at the end may yet turn out to end it.
        if (line.ends_with('\r')) {
          line.remove_suffix(1);
          pendingCr_ = true;
        }
        builder_.Add(line);
        lineStarted_ = true;
        return;
      }
      if (line.ends_with('\r')) line.remove_suffix(1);
      if (lineStarted_) {
        builder_.Add(line);
      } else {
        builder_.AddWholeLine(line);
      }
      lineStarted_ = false;
      Emit(onEntry);
      chunk.remove_prefix(lf + 1);
    }
  }

  /// Ends the input: the last line, if it has no LF, gives its entry now (a lone CR at the very
  /// end is an ordinary character of it).
  template <typename OnEntry>
  void Finish(OnEntry&& onEntry) {
    if (pendingCr_) builder_.Add('\r');
    pendingCr_ = false;
    lineStarted_ = false;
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
  bool lineStarted_ = false;  // part of the current line came in an earlier chunk
};

}  // namespace fendral::cli
