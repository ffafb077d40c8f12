#include "edit_model.h"

#include <algorithm>

#include "windows1252.h"

namespace platform::core {
namespace {

bool IsWordCharacter(char c) { return c != ' ' && c != '\t'; }

// Where Ctrl+Left and Ctrl+Right stop: at a word's start, after the blanks before it or after
// a hyphen (where a line may break), but not between a hyphen and a digit, a minus sign.
bool WordStartsAt(std::string_view text, std::size_t index) {
  if (index == 0 || index >= text.size() || !IsWordCharacter(text[index])) return false;
  const char before = text[index - 1];
  if (!IsWordCharacter(before)) return true;
  return before == '-' && !(text[index] >= '0' && text[index] <= '9');
}

// An ES_UPPERCASE entry holds capitals, whether its text is set or typed.
void ApplyCase(DWORD style, std::string& text) {
  if (style & ES_UPPERCASE) {
    std::transform(text.begin(), text.end(), text.begin(), UpperCaseWindows1252);
  }
}

}  // namespace

// A pixel, and the margin the platform gives an entry whose font is an outline font, as every
// backend's fonts are: half the font's average character width.
int EditModel::Margin(int averageWidth) { return 1 + averageWidth / 2; }

EditModel::EditModel(std::string_view text, DWORD style, const TextMeasure& measure, int innerWidth)
    : style_(style), measure_(measure), innerWidth_(innerWidth) {
  SetText(text);
}

int EditModel::CaretX() const { return PrefixWidth(caret_) - scrollX_; }

int EditModel::PrefixWidth(std::size_t count) const {
  return measure_.TextWidth(std::string_view(text_).substr(0, count));
}

void EditModel::SetLimit(std::size_t limit) {
  limit_ = limit == 0 ? kLargestLimit : std::min(limit, kLargestLimit);
}

EditResult EditModel::SetText(std::string_view windows1252) {
  std::string text(windows1252);
  ApplyCase(style_, text);
  const bool changed = text != text_;
  text_ = std::move(text);
  anchor_ = caret_ = 0;
  firstShown_ = 0;
  scrollX_ = 0;
  undoPosition_ = undoInserted_ = 0;
  undoRemoved_.clear();
  return {changed, false};
}

void EditModel::SetSelection(std::size_t anchor, std::size_t caret) {
  anchor_ = std::min(anchor, text_.size());
  caret_ = std::min(caret, text_.size());
  KeepCaretVisible();
}

void EditModel::NoteForUndo(std::size_t start, std::size_t end, std::size_t inserted) {
  const bool onlyRemoved = undoInserted_ == 0 && !undoRemoved_.empty();
  if (end > start) {
    const std::string_view removed = std::string_view(text_).substr(start, end - start);
    if (onlyRemoved && start == undoPosition_) {
      undoRemoved_ += removed;  // Delete again: what follows
    } else if (onlyRemoved && end == undoPosition_) {
      undoRemoved_.insert(0, removed);  // Backspace again: what goes before
      undoPosition_ = start;
    } else {
      undoRemoved_ = removed;
      undoPosition_ = start;
    }
    undoInserted_ = 0;
  }
  if (inserted == 0) return;
  if (start == undoPosition_ || (undoInserted_ > 0 && start == undoPosition_ + undoInserted_)) {
    undoInserted_ += inserted;  // typing on, or typing over what was just removed
  } else {
    undoPosition_ = start;
    undoInserted_ = inserted;
    undoRemoved_.clear();
  }
}

EditResult EditModel::Replace(std::string_view insert) {
  std::string piece(insert.substr(0, insert.find_first_of("\r\n")));  // one line only
  ApplyCase(style_, piece);
  const std::size_t start = SelectionStart();
  const std::size_t kept = text_.size() - (SelectionEnd() - start);
  const std::size_t room = limit_ > kept ? limit_ - kept : 0;
  bool refused = piece.size() > room;
  piece.resize(std::min(piece.size(), room));
  const auto with = [&](std::size_t count) {
    std::string text = text_;
    text.replace(start, SelectionEnd() - start, std::string_view(piece).substr(0, count));
    return text;
  };
  if (!(style_ & ES_AUTOHSCROLL) && measure_.TextWidth(with(piece.size())) > innerWidth_) {
    // Without sideways scrolling the text must fit the control: what would run past its width
    // is not taken. The most that fits is found by halving, as a paste may be long.
    std::size_t fits = 0, over = piece.size();
    while (over - fits > 1) {
      const std::size_t middle = (fits + over) / 2;
      (measure_.TextWidth(with(middle)) <= innerWidth_ ? fits : over) = middle;
    }
    piece.resize(fits);
    refused = true;
  }
  std::string text = with(piece.size());
  if (piece.empty() && !HasSelection()) return {false, refused};
  NoteForUndo(start, SelectionEnd(), piece.size());
  text_ = std::move(text);
  anchor_ = caret_ = start + piece.size();
  KeepCaretVisible();
  return {true, refused};
}

EditResult EditModel::Type(std::string_view windows1252) {
  std::string printable;
  for (const char c : windows1252) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) printable.push_back(c);
  }
  if (printable.empty()) return {};
  return Replace(printable);
}

void EditModel::Move(std::size_t caret, bool extend) {
  caret_ = std::min(caret, text_.size());
  if (!extend) anchor_ = caret_;
  KeepCaretVisible();
}

std::size_t EditModel::WordStart(std::size_t from) const {
  if (from > 0) --from;
  while (from > 0 && !WordStartsAt(text_, from)) --from;
  return from;
}

std::size_t EditModel::WordEnd(std::size_t from) const {
  if (from < text_.size()) ++from;
  while (from < text_.size() && !WordStartsAt(text_, from)) ++from;
  return from;
}

EditResult EditModel::Key(int key, Modifiers modifiers, Clipboard& clipboard) {
  const bool shift = (modifiers & kShiftHeld) != 0;
  const bool control = (modifiers & kControlHeld) != 0;
  switch (key) {
    case vk::kLeft:
      // From the caret, not from the selection's start, as the platform's edit control does.
      Move(control ? WordStart(caret_) : (caret_ > 0 ? caret_ - 1 : 0), shift);
      return {};
    case vk::kRight:
      Move(control ? WordEnd(caret_) : caret_ + 1, shift);
      return {};
    case vk::kHome:
      Move(0, shift);
      return {};
    case vk::kEnd:
      Move(text_.size(), shift);
      return {};
    case vk::kBack:
      if (!HasSelection()) {
        if (caret_ == 0) return {};
        anchor_ = control ? WordStart(caret_) : caret_ - 1;
      }
      return Replace({});
    case vk::kDelete:
      if (shift && control) return {};
      if (HasSelection()) return shift ? Command(EditCommand::kCut, clipboard) : Replace({});
      if (shift) {
        if (caret_ == 0) return {};
        anchor_ = caret_ - 1;
      } else {
        if (caret_ == text_.size()) return {};
        anchor_ = control ? text_.size() : caret_ + 1;
      }
      return Replace({});
    case vk::kInsert:
      if (control) return Command(EditCommand::kCopy, clipboard);
      if (shift) return Command(EditCommand::kPaste, clipboard);
      return {};
    default:
      break;
  }
  if (!control || (modifiers & kAltHeld)) return {};
  // With Ctrl, C, V, X and Z type the control characters that the platform's entry takes as
  // its commands; Shift gives the same characters.
  switch (key) {
    case 'A':
      if (shift) return {};
      return Command(EditCommand::kSelectAll, clipboard);
    case 'C':
      return Command(EditCommand::kCopy, clipboard);
    case 'V':
      return Command(EditCommand::kPaste, clipboard);
    case 'X':
      return Command(EditCommand::kCut, clipboard);
    case 'Z':
      return Command(EditCommand::kUndo, clipboard);
    default:
      return {};
  }
}

EditResult EditModel::Command(EditCommand command, Clipboard& clipboard) {
  const std::string_view selected =
      std::string_view(text_).substr(SelectionStart(), SelectionEnd() - SelectionStart());
  switch (command) {
    case EditCommand::kUndo: {
      if (!CanUndo()) return {};
      const std::size_t position = std::min(undoPosition_, text_.size());
      const std::string removed = std::move(undoRemoved_);
      SetSelection(position, position + undoInserted_);
      undoPosition_ = undoInserted_ = 0;
      undoRemoved_.clear();
      const EditResult result = Replace(removed);
      SetSelection(position, caret_);
      return result;
    }
    case EditCommand::kCut:
      if (!HasSelection()) return {};
      clipboard.SetClipboardText(selected);
      return Replace({});
    case EditCommand::kCopy:
      if (HasSelection()) clipboard.SetClipboardText(selected);
      return {};
    case EditCommand::kPaste:
      return Replace(clipboard.ClipboardText());
    case EditCommand::kDelete:
      if (!HasSelection()) return {};
      return Replace({});
    case EditCommand::kSelectAll:
      SelectAll();
      return {};
  }
  return {};
}

bool EditModel::CommandEnabled(EditCommand command, bool clipboardHasText) const {
  switch (command) {
    case EditCommand::kUndo:
      return CanUndo();
    case EditCommand::kCut:
    case EditCommand::kCopy:
    case EditCommand::kDelete:
      return HasSelection();
    case EditCommand::kPaste:
      return clipboardHasText;
    case EditCommand::kSelectAll:
      return SelectionStart() != 0 || SelectionEnd() != text_.size();
  }
  return false;
}

std::size_t EditModel::IndexAt(int x) const {
  // The boundary between characters nearest to x; widths grow with the prefix.
  const int target = x + scrollX_;
  std::size_t low = 0, high = text_.size();
  while (low < high) {
    const std::size_t middle = (low + high + 1) / 2;
    if (PrefixWidth(middle) <= target) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  if (low < text_.size()) {
    const int before = PrefixWidth(low);
    const int after = PrefixWidth(low + 1);
    if (target - before > after - target) ++low;
  }
  return low;
}

void EditModel::Press(int x, bool extend) { Move(IndexAt(x), extend); }

void EditModel::Drag(int x) { Move(IndexAt(x), true); }

void EditModel::DoubleClick(int x) {
  if (text_.empty()) return;
  // The character before the boundary clicked decides (the first one at the start). On a
  // word: the word and the blanks after it. On blanks: the word before them, and the blanks.
  const std::size_t at = IndexAt(x);
  const std::size_t hit = at > 0 ? at - 1 : 0;
  std::size_t start = hit;
  if (!IsWordCharacter(text_[hit])) {
    while (start > 0 && !IsWordCharacter(text_[start - 1])) --start;
  }
  while (start > 0 && IsWordCharacter(text_[start - 1])) --start;
  std::size_t end = hit;
  while (end < text_.size() && IsWordCharacter(text_[end])) ++end;
  while (end < text_.size() && !IsWordCharacter(text_[end])) ++end;
  SetSelection(start, end);
}

void EditModel::KeepCaretVisible() {
  if (!(style_ & ES_AUTOHSCROLL)) {
    firstShown_ = 0;
    scrollX_ = 0;
    return;
  }
  // The platform's entry scrolls by whole characters. A caret gone out on the left brings it
  // back a third of the width in; one gone out on the right scrolls the text on until the caret
  // stands two thirds in, or the text's end is in view.
  // Each bound holds from some character on, so the character is searched for by halves.
  firstShown_ = std::min(firstShown_, text_.size());
  const int caretX = PrefixWidth(caret_);
  const int endX = PrefixWidth(text_.size());
  if (caretX < PrefixWidth(firstShown_)) {
    // The last character before the first shown that leaves the caret a third in, else 0.
    std::size_t low = 0, high = firstShown_ - 1;
    while (low < high) {
      const std::size_t middle = (low + high + 1) / 2;
      if (caretX - PrefixWidth(middle) >= innerWidth_ / 3) {
        low = middle;
      } else {
        high = middle - 1;
      }
    }
    firstShown_ = low;
  } else if (caretX > PrefixWidth(firstShown_) + innerWidth_) {
    // The first character after the first shown from which the caret stands two thirds in or
    // the text's end is in view (the caret's own character at the latest).
    const auto enough = [&](std::size_t first) {
      const int shownFrom = PrefixWidth(first);
      return caretX - shownFrom <= innerWidth_ - innerWidth_ / 3 ||
             endX - shownFrom <= innerWidth_;
    };
    std::size_t low = firstShown_ + 1, high = caret_;
    while (low < high) {
      const std::size_t middle = (low + high) / 2;
      if (enough(middle)) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    firstShown_ = low;
  }
  scrollX_ = PrefixWidth(firstShown_);
}

}  // namespace platform::core
