#pragma once
// A single-selection list box as the platform's behaves: its lines (Windows-1252, in the order
// of insertion), the top line shown, the selected line and the caret line that the focus
// rectangle marks, whole lines only, and a vertical scroll bar shown while the lines do not
// fit. Inserting at the top costs the same however many lines there are.

#include <deque>
#include <string>
#include <string_view>

#include "control_message.h"
#include "geometry.h"
#include "keys.h"

namespace platform::core {

class ListBoxModel {
 public:
  static constexpr int kNone = -1;

  /// `itemHeight` is the height of a line; `client` the area inside the border, in pixels;
  /// `scrollBarWidth` the width of a vertical scroll bar where the list has one (0: none).
  ListBoxModel(int itemHeight, Size client, int scrollBarWidth);

  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& Line(int index) const { return lines_[static_cast<std::size_t>(index)]; }
  int TopIndex() const { return top_; }
  int Selected() const { return selected_; }
  /// The line the focus rectangle marks (0 in an empty list).
  int CaretIndex() const { return caret_; }
  int ItemHeight() const { return itemHeight_; }
  /// How many whole lines the list shows at once.
  int VisibleLines() const;
  /// Whether the scroll bar shows: while not every line fits.
  bool ScrollBarShown() const { return scrollBarWidth_ > 0 && Count() > VisibleLines(); }
  /// The rectangle of line `index` inside the client area (it may lie outside the view).
  Rect ItemRect(int index) const;
  /// The scroll bar's parts inside the client area: the whole bar, and its thumb.
  Rect ScrollBarRect() const;
  Rect ThumbRect() const;
  /// The line at `p` in the client area; kNone on the scroll bar or below the last line.
  int LineAt(Point p) const;

  /// LB_INSERTSTRING: a copy of `line` at `index` (-1: at the end); the index, or -1 where
  /// `index` lies past the end. The view and the selected line stay where they were.
  int Insert(int index, std::string_view line);

  /// What a control message did, and the line it inserted (kNone: none).
  struct MessageResult : core::MessageResult {
    int inserted = kNone;
  };
  /// A control message sent to the list: LB_INSERTSTRING, LB_GETCOUNT, LB_GETTOPINDEX,
  /// LB_GETCURSEL, LB_GETTEXTLEN, LB_GETTEXT (LB_ERR for a line that is not there); 0 for any
  /// other.
  MessageResult Message(UINT message, WPARAM wParam, LPARAM lParam);

  /// What input did: whether the selection changed (LBS_NOTIFY sends LBN_SELCHANGE).
  struct Result {
    bool selectionChanged = false;
  };
  /// Whether `p` in the client area lies on the scroll bar: a press there scrolls and leaves
  /// the keyboard focus where it was.
  bool OnScrollBar(Point p) const { return ScrollBarRect().Contains(p); }
  /// A press of the left button at `p` in the client area: a line selects it, the scroll bar
  /// scrolls. `Drag` follows the held button.
  Result Press(Point p);
  Result Drag(Point p);
  void Release();
  /// The held button repeats: a scroll arrow or the track held, or a selection dragged
  /// beyond the lines in view. The platform's timing: the first repeat after
  /// kFirstRepeatDelay, then one every kRepeatInterval (about 20 lines a second).
  static constexpr int kFirstRepeatDelay = 200;  // milliseconds
  static constexpr int kRepeatInterval = 50;
  bool Repeats() const;
  /// One repeat of the held button, while the pointer stays where it repeats: on the arrow
  /// pressed, on the track beyond the thumb, above or below the lines in view.
  Result Repeat();
  /// The wheel turned by `notches` (positive: away from the user), kLinesPerWheelNotch lines
  /// a notch, the platform's default.
  static constexpr int kLinesPerWheelNotch = 3;
  void Wheel(int notches);
  /// A key pressed while the list has the focus.
  Result Key(int key);
  /// A character typed: the next line that begins with it is selected.
  Result Type(char c);

 private:
  // What the held button scrolls by at each repeat (the part of the bar it went down on).
  enum class ScrollPress { kNone, kLineUp, kLineDown, kPageUp, kPageDown };
  Result Select(int index);
  // Scrolls to `index` as the top line, clamped so the last page stays full.
  void SetTopIndex(int index);
  int LastTop() const;
  int ThumbTrackLength() const;
  ScrollPress ScrollPressAt(Point p) const;
  void Scroll(ScrollPress by);

  std::deque<std::string> lines_;
  int itemHeight_;
  Size client_;
  int scrollBarWidth_;
  int top_ = 0;
  int selected_ = kNone;
  int caret_ = 0;
  ScrollPress scrollPress_ = ScrollPress::kNone;
  Point pointer_{};  // where the held button is now
  bool draggingThumb_ = false;
  int thumbGrab_ = 0;  // where the thumb was grabbed, from its top
  bool selectingByDrag_ = false;
};

}  // namespace platform::core
