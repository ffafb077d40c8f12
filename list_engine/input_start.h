#pragma once

#include <cstddef>
#include <string_view>

namespace fendral::lists {

/// What the first bytes of standard input say about its text.
enum class InputStartKind {
  kUndecided,  ///< too few bytes yet
  kText,       ///< UTF-8 (or ASCII), its byte-order mark if any taken away
  kUtf16,      ///< a UTF-16 byte-order mark (FF FE or FE FF): not read
};

/// Looks at the start of a stream as it comes in, in pieces however small: drops a UTF-8
/// byte-order mark (EF BB BF) and recognises the byte-order mark of UTF-16.
class InputStart {
 public:
  /// Takes the next piece of the stream; hands what follows the mark, or all of it where there
  /// is none, to `pass(std::string_view)`, in one or two calls. Once kUtf16, passes nothing.
  template <typename Pass>
  void Feed(std::string_view bytes, Pass&& pass) {
    while (kind_ == InputStartKind::kUndecided && !bytes.empty()) {
      held_[heldSize_++] = bytes.front();
      bytes.remove_prefix(1);
      Decide();
    }
    if (kind_ == InputStartKind::kUtf16) return;
    if (kind_ == InputStartKind::kText) {
      if (heldSize_ > 0) {
        pass(std::string_view(held_, heldSize_));
        heldSize_ = 0;
      }
      if (!bytes.empty()) pass(bytes);
    }
  }

  /// The stream has ended: bytes still held are passed on.
  template <typename Pass>
  void Finish(Pass&& pass) {
    if (kind_ == InputStartKind::kUndecided) {
      kind_ = InputStartKind::kText;
      Feed({}, pass);
    }
  }

  InputStartKind kind() const { return kind_; }

 private:
  static constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

  void Decide() {
    const std::string_view held(held_, heldSize_);
    if (held == kUtf8Mark) {
      heldSize_ = 0;
      kind_ = InputStartKind::kText;
    } else if (held == "\xFF\xFE" || held == "\xFE\xFF") {
      kind_ = InputStartKind::kUtf16;
    } else if (!kUtf8Mark.starts_with(held) && held != "\xFF" && held != "\xFE") {
      kind_ = InputStartKind::kText;
    }
  }

  InputStartKind kind_ = InputStartKind::kUndecided;
  char held_[3] = {};
  std::size_t heldSize_ = 0;
};

}  // namespace fendral::lists
