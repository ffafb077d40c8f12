#pragma once
// What the dialog manager asks of a toolkit. A backend makes a window for each dialog and a
// widget for each control, paints them from the core's state whenever the core says a control
// changed, and hands the user's raw input back to the core (Dialog::MouseDown, KeyDown, ...).
// Hit testing, focus, keys, the default button and modal state are the core's. A backend decides
// only what the platform's window system would: the font's metrics, the scroll bar's width,
// when two clicks make a double click, and the keys of a menu while it is open.

#include <span>
#include <string>
#include <string_view>

#include "edit_model.h"
#include "geometry.h"

namespace platform::core {

class Control;
class Dialog;

/// The dialog font as the backend draws it: its average character width (the platform's
/// horizontal base unit) and its height (the vertical base unit, and a list line's height).
struct FontMetrics {
  int averageWidth = 6;
  int height = 13;
};

/// One item of a popup menu that the core asks the backend to show.
struct PopupItem {
  const char* text;  // "&" marks the mnemonic; null for a separator
  int command;
  bool enabled;
};

class Backend : public TextMeasure, public Clipboard {
 public:
  /// The metrics of the font `fontName` at `pointSize` (or the backend's stand-in for it).
  virtual FontMetrics DialogFont(const char* fontName, int pointSize) = 0;
  /// The width of the vertical scroll bar a list box shows.
  virtual int ScrollBarWidth() = 0;
  /// The gap between an entry's sunken edge and its text, each side, in the dialog's `font`:
  /// where it clicks and how far the text goes before it scrolls (EditModel::Margin).
  virtual int EditMargin(FontMetrics font) { return EditModel::Margin(font.averageWidth); }

  /// Makes the window of `dialog` (client area `dialog.ClientSize()`, menu bar from
  /// `dialog.Menu()`) and a widget for each control of `dialog.Controls()`, in that order, at
  /// `Control::Rectangle()`. Called once, before WM_INITDIALOG.
  virtual void CreateDialogWindow(Dialog& dialog) = 0;
  /// Destroys what CreateDialogWindow made; the dialog is still whole while this runs.
  virtual void DestroyDialogWindow(Dialog& dialog) = 0;
  /// Shows the window centred on the screen and makes it the active window.
  virtual void ShowDialogWindow(Dialog& dialog) = 0;
  /// Hides the window (it ended); the owner, if any, becomes the active window again.
  virtual void HideDialogWindow(Dialog& dialog) = 0;
  /// Makes the window active again (a click on its disabled owner brings it forward).
  virtual void ActivateDialogWindow(Dialog& dialog) = 0;
  /// The window takes no input while `enabled` is false (its modal box is open).
  virtual void DialogEnabledChanged(Dialog& dialog) = 0;

  /// Something that `control` shows changed: its text, selection, caret, enabled state,
  /// default border, pushed look, focus, lines or scrolling. Repaint it from the core's state.
  virtual void ControlChanged(Control& control) = 0;
  /// `count` lines were inserted into the list box `control` at `index` (before
  /// ControlChanged); a backend with a model of its own updates it.
  virtual void LinesInserted(Control& control, int index, int count) = 0;
  /// The keyboard focus moved (either may be null: the dialog itself holds it).
  virtual void FocusChanged(Dialog& dialog, Control* from, Control* to) = 0;

  /// Menu mode on the dialog's menu bar: `popup` is the index of the popup to open, or -1 to
  /// highlight the first item only (Alt or F10). The backend runs the menu; it reports a
  /// chosen item with Dialog::MenuCommand and the end of menu mode with Dialog::MenuModeEnded.
  virtual void EnterMenuMode(Dialog& dialog, int popup) = 0;
  /// Shows a context menu for `control` at `at` (client coordinates); the choice comes back
  /// through Dialog::ContextMenuCommand (during or after this call).
  virtual void ShowContextMenu(Control& control, Point at, std::span<const PopupItem> items) = 0;
  /// Shows the window's system menu (kSystemMenu, each item enabled as SystemMenuItemEnabled
  /// says for the window as it is now) and carries out the command chosen: Restore, Move and
  /// Minimize itself, Close through Dialog::CloseCommand (during or after this call).
  virtual void ShowSystemMenu(Dialog& dialog) = 0;
  /// The platform's warning sound, for input that is turned away.
  virtual void Beep() = 0;

  /// Calls Dialog::Timer of `dialog` once `milliseconds` have passed, and again each time as
  /// long after, until StopTimer; a later StartTimer for the same dialog replaces it. A backend
  /// without timers leaves held buttons unrepeated.
  virtual void StartTimer(Dialog& dialog, int milliseconds) { (void)dialog, (void)milliseconds; }
  virtual void StopTimer(Dialog& dialog) { (void)dialog; }

  /// Runs the modal loop of `dialog`: dispatches input until `dialog.Ended()`. An
  /// event-driven backend suspends here (e.g. with Asyncify) and resumes on EndModalLoop.
  virtual void RunModalLoop(Dialog& dialog) = 0;
  /// `dialog` has ended: its modal loop should return once the current input is handled.
  virtual void EndModalLoop(Dialog& dialog) = 0;
};

/// The backend the program runs with; each backend library defines it.
Backend& TheBackend();

}  // namespace platform::core
