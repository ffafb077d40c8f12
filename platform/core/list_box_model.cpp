#include "list_box_model.h"

#include <algorithm>

#include "windows1252.h"

namespace platform::core {
namespace {
constexpr int kMinimumThumb = 8;
}  // namespace

ListBoxModel::ListBoxModel(int itemHeight, Size client, int scrollBarWidth)
    : itemHeight_(std::max(1, itemHeight)), client_(client), scrollBarWidth_(scrollBarWidth) {}

int ListBoxModel::VisibleLines() const { return std::max(1, client_.height / itemHeight_); }

int ListBoxModel::LastTop() const { return std::max(0, Count() - VisibleLines()); }

Rect ListBoxModel::ItemRect(int index) const {
  const int width = client_.width - (ScrollBarShown() ? scrollBarWidth_ : 0);
  const int top = (index - top_) * itemHeight_;
  return {0, top, width, top + itemHeight_};
}

Rect ListBoxModel::ScrollBarRect() const {
  if (!ScrollBarShown()) return {};
  return {client_.width - scrollBarWidth_, 0, client_.width, client_.height};
}

int ListBoxModel::ThumbTrackLength() const {
  return std::max(0, client_.height - 2 * scrollBarWidth_);
}

Rect ListBoxModel::ThumbRect() const {
  if (!ScrollBarShown()) return {};
  const int track = ThumbTrackLength();
  const int length = std::max(kMinimumThumb, track * VisibleLines() / std::max(1, Count()));
  const int range = LastTop();
  const int offset = range == 0 ? 0 : (track - length) * top_ / range;
  const Rect bar = ScrollBarRect();
  const int top = bar.top + scrollBarWidth_ + offset;
  return {bar.left, top, bar.right, top + length};
}

int ListBoxModel::LineAt(Point p) const {
  if (ScrollBarRect().Contains(p)) return kNone;
  // A press on the border above the top line is on that line.
  const int index = top_ + std::max(0, p.y) / itemHeight_;
  return index < Count() ? index : kNone;
}

int ListBoxModel::Insert(int index, std::string_view line) {
  if (index == -1) index = Count();
  if (index < 0 || index > Count()) return -1;
  if (index == 0) {
    lines_.emplace_front(line);
  } else {
    lines_.emplace(lines_.begin() + index, line);
  }
  // The line selected stays selected. In a single-selection list the caret is the selected
  // line, so it moves with it: the next Down goes to the line below the selected one.
  if (selected_ != kNone && index <= selected_) caret_ = ++selected_;
  return index;
}

void ListBoxModel::SetTopIndex(int index) { top_ = std::clamp(index, 0, LastTop()); }

ListBoxModel::Result ListBoxModel::Select(int index) {
  if (Count() == 0) return {};
  index = std::clamp(index, 0, Count() - 1);
  caret_ = index;
  if (index < top_) SetTopIndex(index);
  if (index >= top_ + VisibleLines()) SetTopIndex(index - VisibleLines() + 1);
  if (index == selected_) return {};
  selected_ = index;
  return {true};
}

ListBoxModel::ScrollPress ListBoxModel::ScrollPressAt(Point p) const {
  const Rect bar = ScrollBarRect();
  if (!bar.Contains(p)) return ScrollPress::kNone;
  const Rect thumb = ThumbRect();
  if (p.y < bar.top + scrollBarWidth_) return ScrollPress::kLineUp;
  if (p.y >= bar.bottom - scrollBarWidth_) return ScrollPress::kLineDown;
  if (p.y < thumb.top) return ScrollPress::kPageUp;
  if (p.y >= thumb.bottom) return ScrollPress::kPageDown;
  return ScrollPress::kNone;  // the thumb
}

void ListBoxModel::Scroll(ScrollPress by) {
  switch (by) {
    case ScrollPress::kLineUp:
      SetTopIndex(top_ - 1);
      break;
    case ScrollPress::kLineDown:
      SetTopIndex(top_ + 1);
      break;
    case ScrollPress::kPageUp:
      SetTopIndex(top_ - VisibleLines());
      break;
    case ScrollPress::kPageDown:
      SetTopIndex(top_ + VisibleLines());
      break;
    case ScrollPress::kNone:
      break;
  }
}

ListBoxModel::Result ListBoxModel::Press(Point p) {
  pointer_ = p;
  if (OnScrollBar(p)) {
    scrollPress_ = ScrollPressAt(p);
    if (scrollPress_ == ScrollPress::kNone) {
      draggingThumb_ = true;
      thumbGrab_ = p.y - ThumbRect().top;
    }
    Scroll(scrollPress_);
    return {};
  }
  const int index = LineAt(p);
  if (index == kNone) return {};
  selectingByDrag_ = true;
  return Select(index);
}

ListBoxModel::Result ListBoxModel::Drag(Point p) {
  pointer_ = p;
  if (draggingThumb_) {
    const int track = ThumbTrackLength();
    const int length = ThumbRect().Height();
    const int movable = track - length;
    if (movable > 0) {
      const int offset = p.y - scrollBarWidth_ - thumbGrab_;
      SetTopIndex((offset * LastTop() + movable / 2) / movable);
    }
    return {};
  }
  if (!selectingByDrag_) return {};
  return Select(top_ + (p.y < 0 ? p.y / itemHeight_ - 1 : p.y / itemHeight_));
}

void ListBoxModel::Release() {
  draggingThumb_ = selectingByDrag_ = false;
  scrollPress_ = ScrollPress::kNone;
}

bool ListBoxModel::Repeats() const { return scrollPress_ != ScrollPress::kNone || selectingByDrag_; }

ListBoxModel::Result ListBoxModel::Repeat() {
  if (selectingByDrag_) {
    // Held above or below the lines in view, the selection moves on a line each time.
    if (pointer_.y < 0) return Select(top_ - 1);
    if (pointer_.y >= VisibleLines() * itemHeight_) return Select(top_ + VisibleLines());
    return {};
  }
  // The bar scrolls while the pointer stays on the part pressed; the track stops once the
  // thumb has come under the pointer.
  if (ScrollPressAt(pointer_) == scrollPress_) Scroll(scrollPress_);
  return {};
}

void ListBoxModel::Wheel(int notches) { SetTopIndex(top_ - notches * kLinesPerWheelNotch); }

ListBoxModel::Result ListBoxModel::Key(int key) {
  if (Count() == 0) return {};
  const int from = selected_ == kNone ? caret_ : selected_;
  const int page = VisibleLines();
  switch (key) {
    // A list of one column takes Left and Right as Up and Down.
    case vk::kLeft:
    case vk::kUp:
      return Select(from - 1);
    case vk::kRight:
    case vk::kDown:
      return Select(selected_ == kNone ? caret_ : from + 1);
    case vk::kHome:
      return Select(0);
    case vk::kEnd:
      return Select(Count() - 1);
    // A page less one line, so that the line left stays in view.
    case vk::kPrior:
      return Select(from - (page - 1));
    case vk::kNext:
      return Select(from + (page - 1));
    default:
      return {};
  }
}

ListBoxModel::Result ListBoxModel::Type(char c) {
  // Letters fold as the entry's do, whatever the process's locale: "i" is "I" in Turkish too.
  const char wanted = UpperCaseWindows1252(c);
  for (int step = 1; step <= Count(); ++step) {
    const int index = (caret_ + step) % Count();
    const std::string& line = Line(index);
    if (!line.empty() && UpperCaseWindows1252(line[0]) == wanted) return Select(index);
  }
  return {};
}

}  // namespace platform::core
