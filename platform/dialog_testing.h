#pragma once
// For tests: the dialogs that are open and the widgets behind handles, so a test can drive the
// real widgets with real events.

#include <vector>

#include "dialog_api.h"

class QMenuBar;
class QWidget;

namespace platform {

/// The open dialogs, the first opened first (the innermost modal dialog last).
std::vector<HWND> OpenDialogs();
/// The widget behind a live handle, or null.
QWidget* WidgetOf(HWND window);
/// The menu bar of a dialog, or null where it has none.
QMenuBar* MenuBarOf(HWND dialog);
/// The end code of the dialog that ended last (-1 before any has).
INT_PTR LastEndCode();

}  // namespace platform
