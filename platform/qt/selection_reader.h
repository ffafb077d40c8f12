#pragma once
// The clipboard's text as another X client holds it, read over a connection of our own with a
// bound on the wait. Qt's X11 clipboard waits up to five seconds for each of its requests, and
// does not paint meanwhile, so an owner that has stopped answering froze the window for 15 s
// on every paste.

#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace platform::qt {

class SelectionReader {
 public:
  SelectionReader() = default;
  SelectionReader(const SelectionReader&) = delete;
  SelectionReader& operator=(const SelectionReader&) = delete;
  ~SelectionReader();

  /// The text of the CLIPBOARD selection: empty where it has no owner or no text, or where
  /// its owner has not given the whole of it within `bound`; null where the display cannot be
  /// reached. An answer that comes later is dropped.
  std::optional<QString> ClipboardText(std::chrono::milliseconds bound);

 private:
  bool Connect();

  xcb_connection_t* connection_ = nullptr;
  uint32_t window_ = 0;  // xcb ids
  uint32_t clipboard_ = 0, utf8String_ = 0, incr_ = 0, property_ = 0;
};

}  // namespace platform::qt
