#pragma once
// The dialog manager, without any toolkit: a dialog built from its template, its controls in
// template order (the first on top), hit testing, the keyboard focus, the default push button,
// the dialog keys, menu mode and the modal loop. A backend shows it and feeds it raw input.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend.h"
#include "dialog_api.h"
#include "edit_model.h"
#include "geometry.h"
#include "keys.h"
#include "list_box_model.h"
#include "mnemonic.h"
#include "resource_module.h"
#include "window_registry.h"

namespace platform::core {

/// What a control is, as the dialog manager tells them apart.
enum class ControlKind { kPushButton, kEdit, kListBox, kText, kEtchedFrame, kIcon };

class Control {
 public:
  Control(Dialog& dialog, const ControlTemplate& control, Rect rectangle);
  ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  HWND handle() { return &handle_; }
  Dialog& dialog() { return dialog_; }
  const ControlTemplate& Template() const { return template_; }
  int Id() const { return template_.id; }
  ControlKind Kind() const { return kind_; }
  /// Where the control lies in the dialog's client area, in pixels.
  Rect Rectangle() const { return rectangle_; }
  /// The area inside its border.
  Rect ClientRect() const;
  bool HasBorder() const { return (template_.style & WS_BORDER) != 0; }
  bool Enabled() const { return enabled_; }
  bool Visible() const { return (template_.style & WS_VISIBLE) != 0; }
  bool HasFocus() const;
  /// A push button's look: it shows the default border (it is the default push button now).
  bool ShowsDefaultBorder() const { return defaultLook_; }
  /// A push button held down by the mouse or Space.
  bool Pushed() const { return pushed_; }
  /// The text it shows, Windows-1252 (an entry's current text).
  const std::string& Text() const;
  /// The text as the control shows it: an entry's as it is; any other's with its "&" markers
  /// taken out, and a push button's or a label's mnemonic underlined.
  MnemonicText Shown() const;
  std::string DisplayText() const { return Shown().shown; }
  /// The mnemonic letter, upper case (0: none).
  char Mnemonic() const { return label_.Letter(); }
  EditModel* Edit() { return edit_.get(); }
  const EditModel* Edit() const { return edit_.get(); }
  ListBoxModel* List() { return list_.get(); }
  const ListBoxModel* List() const { return list_.get(); }
  /// Whether a click here is the control's: static controls let the mouse through to what
  /// lies below them unless they have SS_NOTIFY.
  bool TakesMouse() const;
  bool IsTabStop() const { return (template_.style & WS_TABSTOP) != 0; }

  /// The backend's widget for this control.
  void* backendData = nullptr;

 private:
  friend class Dialog;
  Dialog& dialog_;
  const ControlTemplate& template_;
  ControlKind kind_;
  Rect rectangle_;
  std::string text_;
  // Its text read once, at creation; an entry's shows no mnemonic (its text is the edit's).
  MnemonicText label_;
  bool enabled_;
  bool defaultLook_;
  bool pushed_ = false;
  std::unique_ptr<EditModel> edit_;
  std::unique_ptr<ListBoxModel> list_;
  HWND__ handle_;
};

class Dialog {
 public:
  /// Builds the dialog and its controls (no window yet: RunModal makes it).
  Dialog(Backend& backend, const ResourceModule& module, const DialogTemplate& dialogTemplate,
         DLGPROC procedure, Dialog* owner);
  ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  HWND handle() { return &handle_; }
  Backend& backend() { return backend_; }
  const DialogTemplate& Template() const { return template_; }
  const ResourceModule& Module() const { return module_; }
  /// The menu bar's template, or null.
  const MenuTemplate* Menu() const { return menu_; }
  Dialog* Owner() { return owner_; }
  FontMetrics Font() const { return font_; }
  /// The gap between an entry's sunken edge and its text, each side (Backend::EditMargin).
  int EditMargin() const { return editMargin_; }
  Size ClientSize() const { return clientSize_; }
  /// The controls in template order, which is also their stacking order, the first on top.
  const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }
  Control* ControlById(int id);
  /// The control that holds the keyboard focus while this dialog is active (null: the
  /// dialog itself). A dialog that is not active remembers it for when it is again.
  Control* Focus() const { return focus_; }
  /// Whether this is the dialog that takes input: the innermost open one.
  bool IsActive() const;
  bool Enabled() const { return enabled_; }
  bool InMenuMode() const { return menuMode_; }
  /// The control that holds the mouse: the one a held mouse button or Space pressed, or null.
  Control* MouseHolder() const { return capture_; }
  bool Ended() const { return ended_; }

  /// The backend's window for this dialog.
  void* backendData = nullptr;

  // The platform's calls.
  /// Makes the window, sends WM_INITDIALOG, places the focus, shows the window and runs the
  /// modal loop until End; hides and destroys the window; returns the end code.
  INT_PTR RunModal(LPARAM initParam);
  void End(INT_PTR code);
  INT_PTR Send(UINT message, WPARAM wParam, LPARAM lParam);
  /// SetFocus: gives `control` the focus as the program asks (an entry keeps its selection);
  /// returns the control that had it.
  Control* SetFocus(Control* control);
  /// EnableWindow on a control; returns whether it was disabled before.
  bool EnableControl(Control& control, bool enable);
  /// A control message, answered by the control's model (EditModel::Message,
  /// ListBoxModel::Message); 0 for one the control does not know.
  LRESULT ControlMessage(Control& control, UINT message, WPARAM wParam, LPARAM lParam);
  /// The owner takes no input while its modal box is open.
  void SetEnabled(bool enabled);

  /// The topmost control at `p` (client coordinates) that takes the mouse, or null.
  Control* ControlAt(Point p) const;

  // Raw input from the backend, in the dialog's client coordinates.
  void MouseDown(Point p, MouseButton button, Modifiers modifiers, bool doubleClick = false);
  void MouseMove(Point p);
  void MouseUp(Point p, MouseButton button);
  void Wheel(Point p, int notches);
  /// The window manager made this dialog's window the active one, or the user clicked on it
  /// where no control is (its menu bar). While a modal box keeps this dialog disabled, the
  /// modal box is made the active window again: the keyboard stays with it.
  void Activated();
  /// A key pressed, with the text it types (UTF-8, empty for none). Returns whether the
  /// dialog manager or a control used it.
  bool KeyDown(int key, Modifiers modifiers, std::string_view text = {});
  void KeyUp(int key, Modifiers modifiers);
  /// The window's close command (its close box, or Alt+F4).
  void CloseCommand();
  /// An item of the menu bar was chosen.
  void MenuCommand(int id);
  /// Menu mode has ended; the keyboard is the focused control's again.
  void MenuModeEnded();
  /// A context-menu item was chosen (EditCommand values for the entry's menu).
  void ContextMenuCommand(int command);
  /// The timer that this dialog started through Backend::StartTimer has run out: the held
  /// mouse button repeats.
  void Timer();

 private:
  enum class FocusCause { kProgram, kDialogKey, kMouse, kReturn };
  void MoveFocus(Control* to, FocusCause cause);
  void FixDefaultButton(Control* focused, FocusCause cause);
  Control* NextTabStop(Control* from, bool forward);
  Control* NextInGroup(Control* from, bool forward);
  Control* FirstTabStop();
  void Command(int id, WORD notification, HWND from);
  void EditChanged(Control& edit, EditResult result);
  void ListChanged(Control& list, ListBoxModel::Result result);
  void PressDefaultOrFocusedButton();
  /// The modal box that keeps this dialog disabled (the innermost open dialog), or null.
  Dialog* ModalBoxOver();
  bool Mnemonic(char c, bool withAlt);
  void ShowEditMenu(Control& edit, Point at);
  void Changed(Control& control);
  // Starts or stops the held button's repeating as the captured list wants it.
  void FollowRepeat(int milliseconds);
  // The control holding the mouse (by a press, or a push button by Space) lets it go; a held
  // list stops its scrolling and repeating.
  void ReleaseMouse();

  Backend& backend_;
  const ResourceModule& module_;
  const DialogTemplate& template_;
  const MenuTemplate* menu_ = nullptr;
  DLGPROC procedure_;
  Dialog* owner_;
  FontMetrics font_;
  int editMargin_;
  Size clientSize_;
  std::vector<std::unique_ptr<Control>> controls_;
  HWND__ handle_;
  int defaultId_ = 0;  // the dialog's default push button (0: none, Enter means IDOK)
  Control* focus_ = nullptr;
  Control* capture_ = nullptr;  // the control that holds the mouse (a held button's)
  Control* spacePress_ = nullptr;  // the push button held down by Space
  Control* rightPress_ = nullptr;  // the entry the right button went down on, for its menu
  Control* contextMenuFor_ = nullptr;
  bool enabled_ = true;
  bool ended_ = false;
  bool menuMode_ = false;
  bool altAlone_ = false;  // Alt is down and no other key came since
  bool f10Alone_ = false;
  bool windowMade_ = false;
  bool timerRunning_ = false;
  INT_PTR endCode_ = 0;
};

/// The active dialog: the innermost open one, or null.
Dialog* ActiveDialog();

}  // namespace platform::core
