#pragma once
// Running the program's own WinMain under a scenario, and the main window's parts.

#include "dialog_api.h"
#include "gui_helpers.h"
#include "resource_ids.h"
#include "resource_module.h"
#include "scenario.h"

namespace guitest {

/// The main window, the first dialog opened.
inline HWND MainWindow() {
  const std::vector<HWND> dialogs = platform::OpenDialogs();
  return dialogs.empty() ? nullptr : dialogs.front();
}

/// Runs WinMain with `steps` driving it; gives back WinMain's result.
inline int RunWinMain(Scenario& steps) {
  int result = -1;
  steps.Run([&] {
    result = WinMain(platform::ModuleHandle(platform::kProgramResources), nullptr,
                     const_cast<char*>(""), SW_SHOWDEFAULT);
  });
  return result;
}

/// The first step: the main window shown, with the focus in its entry.
inline Scenario& Started(Scenario& steps) {
  return steps.WaitFor("the main window, shown with the focus in the entry", [] {
    HWND main = MainWindow();
    return main != nullptr && platform::WidgetOf(main)->isVisible() &&
           Control(main, IDC_VIN)->hasFocus();
  });
}

}  // namespace guitest
