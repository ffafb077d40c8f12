#pragma once
// A single-line edit control as the platform's ANSI one behaves: its text as Windows-1252
// characters, the selection (an anchor and the caret), the limit counted in those characters,
// ES_UPPERCASE, ES_AUTOHSCROLL (without it, no character is taken that would run past the
// visible width), single-step undo (one edit, its neighbouring keystrokes joined, that a second
// undo takes back), and the keys and clicks it answers.

#include <cstddef>
#include <string>
#include <string_view>

#include "control_message.h"
#include "keys.h"
#include "resource_module.h"

namespace platform::core {

/// How wide a text is drawn in a control's font, in pixels; given by the backend.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  /// The width of `windows1252` drawn in the dialog's font.
  virtual int TextWidth(std::string_view windows1252) const = 0;
};

/// The system clipboard's text, as Windows-1252; given by the backend.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual std::string ClipboardText() const = 0;
  virtual void SetClipboardText(std::string_view windows1252) = 0;
};

/// What an operation did: `changed` where the text changed (the control then sends
/// EN_UPDATE), `refused` where input was turned away (the platform beeps).
struct EditResult {
  bool changed = false;
  bool refused = false;
};

/// The commands of the entry's context menu, as the platform's edit control numbers them.
enum class EditCommand {
  kUndo = 0x304,
  kCut = 0x300,
  kCopy = 0x301,
  kPaste = 0x302,
  kDelete = 0x303,
  kSelectAll = 0xB1
};

class EditModel {
 public:
  /// The largest limit an edit control has; EM_LIMITTEXT with 0 sets it.
  static constexpr std::size_t kLargestLimit = 0x7FFE;

  /// The gap between the entry's edge and its text, each side, in a font whose average
  /// character is `averageWidth` pixels wide.
  static int Margin(int averageWidth);

  /// `innerWidth` is the width in pixels that the text is shown in.
  EditModel(std::string_view text, DWORD style, const TextMeasure& measure, int innerWidth);

  const std::string& Text() const { return text_; }
  std::size_t Anchor() const { return anchor_; }
  std::size_t Caret() const { return caret_; }
  std::size_t SelectionStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
  std::size_t SelectionEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
  bool HasSelection() const { return anchor_ != caret_; }
  std::size_t Limit() const { return limit_; }
  /// How far the text is scrolled to the left, in pixels.
  int ScrollX() const { return scrollX_; }
  /// Where the caret is drawn, in pixels from the left of the text area.
  int CaretX() const;
  /// Whether there is an edit to undo.
  bool CanUndo() const { return undoInserted_ > 0 || !undoRemoved_.empty(); }

  /// EM_LIMITTEXT: at most `limit` characters (0: the largest limit). The text already in
  /// the control stays as it is.
  void SetLimit(std::size_t limit);
  /// WM_SETTEXT: the whole text replaced, ES_UPPERCASE applied, the caret at the start. The
  /// limit applies only to what the user enters.
  EditResult SetText(std::string_view windows1252);
  /// EM_SETSEL: clamped to the text; the caret at `caret`.
  void SetSelection(std::size_t anchor, std::size_t caret);
  void SelectAll() { SetSelection(0, text_.size()); }
  /// A control message sent to the entry: EM_LIMITTEXT, EM_LINELENGTH, EM_GETSEL, EM_SETSEL
  /// (0, -1 selects all; a start of -1 only drops the selection); 0 for any other.
  MessageResult Message(UINT message, WPARAM wParam, LPARAM lParam);

  /// Characters typed (already Windows-1252; control characters are ignored).
  EditResult Type(std::string_view windows1252);
  /// A key pressed while the entry has the focus; `clipboard` for cut, copy and paste.
  /// Delete takes the selection, else the character after the caret; with Ctrl, else the rest
  /// of the line; with Shift it cuts the selection, else takes the character before the caret.
  EditResult Key(int key, Modifiers modifiers, Clipboard& clipboard);
  /// A command of the context menu. Undo puts back what the last edit removed, in place of
  /// what it inserted, and selects it; that is an edit too, so undo again takes it back.
  EditResult Command(EditCommand command, Clipboard& clipboard);
  /// Whether the context menu offers `command` now (`clipboardHasText` for Paste).
  bool CommandEnabled(EditCommand command, bool clipboardHasText) const;

  /// A press of the left button at `x` pixels from the left of the text area; with Shift it
  /// extends the selection. `Drag` follows the held button; a double click selects the word
  /// with the blanks after it.
  void Press(int x, bool extend);
  void Drag(int x);
  void DoubleClick(int x);

 private:
  std::size_t IndexAt(int x) const;
  /// The width of the text's first `count` characters, unscrolled.
  int PrefixWidth(std::size_t count) const;
  /// The word start before `from` (or the text's start), and the one after it (or the end).
  std::size_t WordStart(std::size_t from) const;
  std::size_t WordEnd(std::size_t from) const;
  /// Replaces the selection with what of `insert` fits the limit (and the width, without
  /// ES_AUTOHSCROLL), and notes it for undo.
  EditResult Replace(std::string_view insert);
  /// Notes for undo that [start, end) is to be replaced by `inserted` characters. An edit that
  /// continues the last one (typing on, Backspace or Delete again) joins it.
  void NoteForUndo(std::size_t start, std::size_t end, std::size_t inserted);
  void Move(std::size_t caret, bool extend);
  void KeepCaretVisible();

  std::string text_;
  std::size_t anchor_ = 0;
  std::size_t caret_ = 0;
  std::size_t limit_ = kLargestLimit;
  DWORD style_;
  const TextMeasure& measure_;
  int innerWidth_;
  std::size_t firstShown_ = 0;  // a single-line entry scrolls by whole characters
  int scrollX_ = 0;             // the width of the characters before firstShown_
  // The last edit, for undo: where it was, how many characters it inserted there, and the
  // text it removed.
  std::size_t undoPosition_ = 0;
  std::size_t undoInserted_ = 0;
  std::string undoRemoved_;
};

}  // namespace platform::core
