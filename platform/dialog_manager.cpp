// The user-interface calls of the front end, over the dialogs that DialogWindow builds.
// Results follow the platform's: a stale or null handle, an unknown control or message give
// 0 (or FALSE, or null) and change nothing.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "dialog_testing.h"
#include "dialog_window.h"
#include "win1252.h"

namespace platform {
namespace {

std::unordered_set<HWND__*>& LiveWindows() {
  static std::unordered_set<HWND__*> windows;
  return windows;
}

// Set by DialogBoxParamA when a dialog has ended; a call that finds no template leaves it alone.
// With nested dialogs the inner one sets it first and the outer one overwrites it.
INT_PTR g_lastEndCode = -1;

std::vector<DialogWindow*>& OpenDialogStack() {
  static std::vector<DialogWindow*> dialogs;
  return dialogs;
}

// Finds dialogs by number only: MAKEINTRESOURCEA(101) is a pointer with the value 101, which
// LOWORD turns back into the id. A name that is real text gives null.
const DialogTemplate* FindDialog(HINSTANCE instance, LPCSTR name) {
  const ResourceModule* module = ModuleOf(instance);
  if (module == nullptr || !IS_INTRESOURCE(name)) return nullptr;
  const int id = LOWORD(reinterpret_cast<UINT_PTR>(name));
  for (const DialogTemplate& dialog : module->dialogs) {
    if (dialog.id == id) return &dialog;
  }
  return nullptr;
}

// Accepts a dialog's handle only, not a control's. The second LiveWindow call passes on null for
// an unknown id and rules out a null widget for the callers that dereference it.
HWND__* LiveControl(HWND dialog, int id) {
  HWND__* window = LiveWindow(dialog);
  if (window == nullptr || window->control != nullptr) return nullptr;
  return LiveWindow(window->dialog->Control(id));
}

// The text the control shows, as the entry holds it for an edit control.
QString ControlText(const HWND__& window) {
  if (auto* edit = qobject_cast<QLineEdit*>(window.widget)) return edit->text();
  return FromWindows1252(window.control->text);
}

LRESULT EditMessage(QLineEdit& edit, UINT message, WPARAM wParam) {
  switch (message) {
    case EM_LIMITTEXT: {
      // 0 asks for the largest limit the control has.
      constexpr WPARAM kLargest = 32767;
      // The minimum is taken before the cast to int, so a huge wParam cannot turn negative: 12
      // stays 12, 40000 becomes 32767.
      edit.setMaxLength(static_cast<int>(wParam == 0 ? kLargest : std::min(wParam, kLargest)));
      return 0;
    }
    case EM_LINELENGTH:
      // Counts Windows-1252 bytes, after the same conversion GetDlgItemTextA makes, so a buffer of
      // this length plus one holds the whole text.
      return static_cast<LRESULT>(ToWindows1252(edit.text()).size());
    default:
      return 0;
  }
}

LRESULT ListBoxMessage(QListWidget& list, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LB_INSERTSTRING: {
      // wParam is the index; -1 appends. The list keeps its own copy of the text.
      const auto index = static_cast<int>(static_cast<INT_PTR>(wParam));
      // A row equal to the count is allowed and appends too. With 3 items, -1 and 3 both give row
      // 3, while 4 and -2 give LB_ERR.
      const int row = index == -1 ? list.count() : index;
      if (row < 0 || row > list.count()) return LB_ERR;
      const char* text = reinterpret_cast<const char*>(lParam);
      list.insertItem(row, text == nullptr ? QString() : FromWindows1252(text));
      return row;
    }
    default:
      return 0;
  }
}

}  // namespace

HWND__* LiveWindow(HWND window) {
  // The set lookup must come before the widget test, which reads through the handle and would
  // touch freed memory for a destroyed one.
  if (window == nullptr || !LiveWindows().contains(window) || !window->widget) return nullptr;
  return window;
}
void RegisterWindow(HWND__* window) { LiveWindows().insert(window); }

HWND WindowOf(const QWidget* widget) {
  if (widget == nullptr) return nullptr;
  for (HWND__* window : LiveWindows()) {
    if (window->widget == widget) return window;
  }
  return nullptr;
}
void UnregisterWindow(HWND__* window) { LiveWindows().erase(window); }

std::vector<HWND> OpenDialogs() {
  std::vector<HWND> dialogs;
  for (DialogWindow* dialog : OpenDialogStack()) dialogs.push_back(dialog->handle());
  return dialogs;
}

QWidget* WidgetOf(HWND window) {
  HWND__* live = LiveWindow(window);
  return live == nullptr ? nullptr : live->widget.data();
}

INT_PTR LastEndCode() { return g_lastEndCode; }

QMenuBar* MenuBarOf(HWND dialog) {
  HWND__* live = LiveWindow(dialog);
  return live == nullptr ? nullptr : live->dialog->menuBar();
}

}  // namespace platform

using platform::DialogWindow;
using platform::LiveControl;
using platform::LiveWindow;

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam) {
  const platform::DialogTemplate* dialogTemplate = platform::FindDialog(instance, templateName);
  if (dialogTemplate == nullptr || procedure == nullptr) return -1;
  HWND__* ownerWindow = LiveWindow(owner);
  // A control's handle serves as owner too, since it carries its dialog; a stale one means no
  // owner.
  auto* dialog = new DialogWindow(*platform::ModuleOf(instance), *dialogTemplate, procedure,
                                  ownerWindow == nullptr ? nullptr : ownerWindow->dialog);
  auto& stack = platform::OpenDialogStack();
  // Pushed before RunModal, which sends WM_INITDIALOG and may open further dialogs from the
  // procedure. The delete below unregisters the dialog's handles, so they are stale once this call
  // returns.
  stack.push_back(dialog);
  const INT_PTR result = dialog->RunModal(initParam);
  stack.erase(std::find(stack.begin(), stack.end(), dialog));
  delete dialog;
  platform::g_lastEndCode = result;
  return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  HWND__* window = LiveWindow(dialog);
  if (window == nullptr || window->control != nullptr) return FALSE;
  // End stores the code and asks a running loop to exit; the dialog is deleted only after RunModal
  // returns, so the procedure can go on using its handle.
  window->dialog->End(result);
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) { return LiveControl(dialog, id); }

BOOL EnableWindow(HWND window, BOOL enable) {
  HWND__* live = LiveWindow(window);
  if (live == nullptr) return FALSE;
  const BOOL wasDisabled = live->widget->isEnabled() ? FALSE : TRUE;
  live->widget->setEnabled(enable != FALSE);
  return wasDisabled;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND__* control = LiveControl(dialog, id);
  if (control == nullptr) return 0;
  if (auto* edit = qobject_cast<QLineEdit*>(control->widget)) {
    return platform::EditMessage(*edit, message, wParam);
  }
  if (auto* list = qobject_cast<QListWidget*>(control->widget)) {
    return platform::ListBoxMessage(*list, message, wParam, lParam);
  }
  return 0;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int maxCount) {
  if (text == nullptr || maxCount <= 0) return 0;
  HWND__* control = LiveControl(dialog, id);
  if (control == nullptr) {
    text[0] = '\0';
    return 0;
  }
  const std::string bytes = platform::ToWindows1252(platform::ControlText(*control));
  // One byte is kept for the NUL: with maxCount 5, ABCDEF copies 4 bytes and returns 4. maxCount
  // is at least 1 here, so the subtraction cannot go negative.
  const std::size_t count = std::min(bytes.size(), static_cast<std::size_t>(maxCount - 1));
  std::memcpy(text, bytes.data(), count);
  text[count] = '\0';
  return static_cast<UINT>(count);
}

HWND SetFocus(HWND window) {
  HWND__* live = LiveWindow(window);
  if (live == nullptr) return nullptr;
  // Read before the focus moves; null where the focused widget has no registered handle.
  HWND previous = platform::WindowOf(QApplication::focusWidget());
  live->widget->setFocus(Qt::OtherFocusReason);
  return previous;
}
