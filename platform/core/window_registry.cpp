/*
 * Tracks the live handles in a set and the open dialogs in a vector, both statics built on first
 * use. A handle is looked up by address before anything reads through it.
 */
#include "window_registry.h"

#include <algorithm>
#include <unordered_set>

namespace platform::core {
namespace {

std::unordered_set<HWND__*>& LiveWindows() {
  static std::unordered_set<HWND__*> windows;
  return windows;
}

std::vector<Dialog*>& OpenDialogStack() {
  static std::vector<Dialog*> dialogs;
  return dialogs;
}

}  // namespace

HWND__* LiveWindow(HWND window) {
  return window != nullptr && LiveWindows().contains(window) ? window : nullptr;
}
Dialog* LiveDialog(HWND window) {
  HWND__* live = LiveWindow(window);
  return live != nullptr && live->control == nullptr ? live->dialog : nullptr;
}
void RegisterWindow(HWND__* window) { LiveWindows().insert(window); }
void UnregisterWindow(HWND__* window) { LiveWindows().erase(window); }

const std::vector<Dialog*>& OpenDialogs() { return OpenDialogStack(); }
void PushOpenDialog(Dialog* dialog) { OpenDialogStack().push_back(dialog); }
// Removes the dialog wherever it stands in the stack; one that is not there changes nothing.
void PopOpenDialog(Dialog* dialog) { std::erase(OpenDialogStack(), dialog); }

}  // namespace platform::core
