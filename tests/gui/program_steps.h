#pragma once
// Running the program's own WinMain, or its main dialog, under a scenario.

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "dialog_api.h"
#include "frontend.h"
#include "gui_helpers.h"
#include "resource_ids.h"
#include "resource_module.h"
#include "scenario.h"

namespace guitest {

/// The main window, the first dialog opened.
inline HWND MainWindow() {
  const auto& dialogs = platform::core::OpenDialogs();
  return dialogs.empty() ? nullptr : dialogs.front()->handle();
}

/// The main window's one popup menu.
inline QMenu* MainMenu() {
  const QList<QAction*> bar = QtBackend::MenuBarOf(MainWindow())->actions();
  return bar.isEmpty() ? nullptr : bar.front()->menu();
}

inline HINSTANCE ProgramInstance() { return platform::ModuleHandle(platform::kProgramResources); }

/// Runs WinMain with `steps` driving it; gives back WinMain's result.
inline int RunWinMain(Scenario& steps) {
  int result = -1;
  steps.Run(
      [&] { result = WinMain(ProgramInstance(), nullptr, const_cast<char*>(""), SW_SHOWDEFAULT); });
  return result;
}

/// Runs the main dialog as WinMain does, and gives back its end code.
inline INT_PTR RunMainDialog(Scenario& steps) {
  INT_PTR code = -1;
  steps.Run([&] {
    code =
        DialogBoxParamA(ProgramInstance(), MAKEINTRESOURCEA(IDD_MAIN), nullptr, MainDialogProc, 0);
  });
  return code;
}

/// The first step: the main window shown and active, with the focus in its entry.
inline Scenario& Started(Scenario& steps) {
  return steps.WaitFor("the main window, shown with the focus in the entry", [] {
    HWND main = MainWindow();
    return main != nullptr && QtBackend::WidgetOf(main)->isVisible() &&
           QtBackend::WidgetOf(main)->isActiveWindow() && FocusedId(main) == IDC_VIN;
  });
}

}  // namespace guitest
