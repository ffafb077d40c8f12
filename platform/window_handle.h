#pragma once
// What a window handle points at: a dialog built by the dialog manager, or one of its controls.

#include <QPointer>
#include <QWidget>

#include "dialog_api.h"
#include "resource_module.h"

namespace platform {
class DialogWindow;
}

struct HWND__ {
  QPointer<QWidget> widget;
  platform::DialogWindow* dialog = nullptr;            // the dialog, or the one the control is in
  const platform::ControlTemplate* control = nullptr;  // null for the dialog itself
};

namespace platform {

/// The handle, where `window` is a live one (not yet destroyed); null otherwise.
HWND__* LiveWindow(HWND window);
void RegisterWindow(HWND__* window);
/// The handle of a dialog's or control's widget, or null for any other widget.
HWND WindowOf(const QWidget* widget);
void UnregisterWindow(HWND__* window);

}  // namespace platform
