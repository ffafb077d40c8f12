// Timings of the platform's window system that every backend follows alike.
#pragma once

namespace platform::core {

/// The caret blink time, in milliseconds: an entry's caret is shown, then hidden, this long
/// each while its window is active, and starts shown after each edit or move.
inline constexpr int kCaretBlinkMilliseconds = 530;

}  // namespace platform::core
