// The user-interface calls of the front end, over the core's dialogs. Results follow the
// platform's: a stale or null handle, an unknown control or message give 0 (or FALSE, or
// null) and change nothing.
#include <algorithm>
#include <cstring>
#include <memory>

#include "backend.h"
#include "dialog.h"
#include "window_registry.h"

namespace platform::core {
namespace {

const DialogTemplate* FindDialog(HINSTANCE instance, LPCSTR name) {
  const ResourceModule* module = ModuleOf(instance);
  if (module == nullptr || !IS_INTRESOURCE(name)) return nullptr;
  const int id = LOWORD(reinterpret_cast<UINT_PTR>(name));
  for (const DialogTemplate& dialog : module->dialogs) {
    if (dialog.id == id) return &dialog;
  }
  return nullptr;
}

Control* LiveControl(HWND dialog, int id) {
  Dialog* live = LiveDialog(dialog);
  return live == nullptr ? nullptr : live->ControlById(id);
}

}  // namespace
}  // namespace platform::core

using platform::core::Control;
using platform::core::Dialog;
using platform::core::LiveControl;
using platform::core::LiveWindow;

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam) {
  const platform::DialogTemplate* dialogTemplate =
      platform::core::FindDialog(instance, templateName);
  if (dialogTemplate == nullptr || procedure == nullptr) return -1;
  HWND__* ownerWindow = LiveWindow(owner);
  Dialog dialog(platform::core::TheBackend(), *platform::ModuleOf(instance), *dialogTemplate,
                procedure, ownerWindow == nullptr ? nullptr : ownerWindow->dialog);
  return dialog.RunModal(initParam);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  Dialog* live = platform::core::LiveDialog(dialog);
  if (live == nullptr) return FALSE;
  live->End(result);
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
  Control* control = LiveControl(dialog, id);
  return control == nullptr ? nullptr : control->handle();
}

BOOL EnableWindow(HWND window, BOOL enable) {
  HWND__* live = LiveWindow(window);
  if (live == nullptr) return FALSE;
  if (live->control == nullptr) {
    const BOOL wasDisabled = live->dialog->Enabled() ? FALSE : TRUE;
    live->dialog->SetEnabled(enable != FALSE);
    return wasDisabled;
  }
  return live->dialog->EnableControl(*live->control, enable != FALSE) ? TRUE : FALSE;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  Control* control = LiveControl(dialog, id);
  if (control == nullptr) return 0;
  return control->dialog().ControlMessage(*control, message, wParam, lParam);
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int maxCount) {
  if (text == nullptr || maxCount <= 0) return 0;
  Control* control = LiveControl(dialog, id);
  if (control == nullptr) {
    text[0] = '\0';
    return 0;
  }
  const std::string& bytes = control->Text();
  const std::size_t count = std::min(bytes.size(), static_cast<std::size_t>(maxCount - 1));
  std::memcpy(text, bytes.data(), count);
  text[count] = '\0';
  return static_cast<UINT>(count);
}

HWND SetFocus(HWND window) {
  HWND__* live = LiveWindow(window);
  if (live == nullptr) return nullptr;
  Dialog* active = platform::core::ActiveDialog();
  Control* previous = active == nullptr ? nullptr : active->Focus();
  live->dialog->SetFocus(live->control);
  return previous == nullptr ? nullptr : previous->handle();
}
