#pragma once
// The handle registry: what a window handle points at, which handles are live, and the stack
// of open dialogs. A stale or foreign handle is found in none of them.

#include <vector>

#include "dialog_api.h"

namespace platform::core {
class Control;
class Dialog;
}  // namespace platform::core

struct HWND__ {
  platform::core::Dialog* dialog = nullptr;    // the dialog, or the one the control is in
  platform::core::Control* control = nullptr;  // null for the dialog itself
};

namespace platform::core {

/// The handle, where `window` is a live one (not yet destroyed); null otherwise.
HWND__* LiveWindow(HWND window);
/// The dialog, where `window` is a live dialog's handle (not a control's); null otherwise.
Dialog* LiveDialog(HWND window);
void RegisterWindow(HWND__* window);
void UnregisterWindow(HWND__* window);

/// The open dialogs, the first opened first: the last is the innermost modal dialog, the one
/// that takes input.
const std::vector<Dialog*>& OpenDialogs();
void PushOpenDialog(Dialog* dialog);
void PopOpenDialog(Dialog* dialog);

}  // namespace platform::core
