#pragma once
// Running the program's own WinMain under a scenario, and the main window's parts.

#include <QAction>
#include <QMenu>
#include <QMenuBar>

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

inline QLineEdit* Entry() { return Control<QLineEdit>(MainWindow(), IDC_VIN); }
inline QListWidget* Results() { return Control<QListWidget>(MainWindow(), IDC_RESULTS); }

/// The main window's one popup menu.
inline QMenu* MainMenu() {
  const QList<QAction*> bar = platform::MenuBarOf(MainWindow())->actions();
  return bar.isEmpty() ? nullptr : bar.front()->menu();
}

/// The main menu's item for command `id`.
inline QAction* MenuCommand(int id) {
  for (QAction* action : MainMenu()->actions()) {
    if (action->data().toInt() == id) return action;
  }
  return nullptr;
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
