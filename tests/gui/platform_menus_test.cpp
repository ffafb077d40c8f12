// The menus that the platform's window shows from the keyboard: the Menu key opens the dialog
// manager's edit menu (the one the right button and Shift+F10 open), and Alt+Space (or
// Alt+Shift+Space) the window's system menu, with what its styles allow enabled; Escape closes
// only that menu, a second Escape leaves menu mode, and Alt+F4 there is still the close command.
#include <gtest/gtest.h>

#include <QMenu>

#include "gui_helpers.h"
#include "program_steps.h"
#include "resource_ids.h"
#include "scenario.h"

namespace {

using namespace guitest;

QMenu* OpenPopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// The popup's items as a person reads them: "-" for a separator, "(off)" after a greyed one.
QStringList ItemsOf(const QMenu* menu) {
  QStringList items;
  for (const QAction* action : menu->actions()) {
    items << (action->isSeparator() ? QStringLiteral("-")
                                    : action->text() + (action->isEnabled() ? "" : " (off)"));
  }
  return items;
}

TEST(PlatformMenus, TheMenuKeyOpensTheEditMenuWhoseCutTakesTheText) {
  Scenario steps;
  Started(steps)
      .Do([] { Press(Qt::Key_Menu); })
      .WaitFor("a popup menu", [] { return OpenPopup() != nullptr; })
      .Do([] {
        // The prompt is selected at start: Cut, Copy and Delete are on, Undo and Select All
        // are not; Paste follows the clipboard.
        QStringList seen = ItemsOf(OpenPopup());
        seen.replaceInStrings(QStringLiteral("&Paste (off)"), QStringLiteral("&Paste"));
        EXPECT_EQ(seen, QStringList({"&Undo (off)", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "-",
                                     "Select &All (off)"}));
        Press(Qt::Key_T);
      })
      .WaitFor("the menu closed", [] { return OpenPopup() == nullptr; })
      .Do([] {
        // The key's release brought no second menu, and Cut took the text as read.
        EXPECT_EQ(OpenPopup(), nullptr);
        EXPECT_EQ(Text(MainWindow(), IDC_VIN), "");
        EXPECT_EQ(FocusedId(MainWindow()), IDC_VIN);
        Type("r");
        EXPECT_EQ(Text(MainWindow(), IDC_VIN), "R");
        Press(Qt::Key_Escape);
      });
  RunWinMain(steps);
}

// MainDialog has WS_SYSMENU, WS_MINIMIZEBOX and WS_CAPTION, neither a sizing frame nor a
// maximize box, and is neither minimized nor maximized.
TEST(PlatformMenus, AltSpaceOpensTheSystemMenuAndEscapeClosesOnlyIt) {
  Scenario steps;
  Started(steps)
      .Do([] {
        Type("RM23N0A123456");
        Press(Qt::Key_Return);
        Press(Qt::Key_Space, Qt::AltModifier);
      })
      .WaitFor("a popup menu", [] { return OpenPopup() != nullptr; })
      .Do([] {
        EXPECT_EQ(ItemsOf(OpenPopup()),
                  QStringList({"&Restore (off)", "&Move", "&Size (off)", "Mi&nimize",
                               "Ma&ximize (off)", "-", "&Close\tAlt+F4"}));
        Press(Qt::Key_Escape);
      })
      .WaitFor("the system menu closed", [] { return OpenPopup() == nullptr; })
      .Do([] {
        // Menu mode stays on the closed system menu: a letter types nothing, and the next
        // Escape ends menu mode, not the program.
        Type("x");
        EXPECT_EQ(Text(MainWindow(), IDC_VIN), "RM23N0A123456");
        Press(Qt::Key_Escape);
        // Only the menu closed: the window, its list and the entry's focus are as they were.
        EXPECT_EQ(OpenDialogCount(), 1);
        EXPECT_EQ(Lines(MainWindow(), IDC_RESULTS).size(), 8);
        EXPECT_EQ(FocusedId(MainWindow()), IDC_VIN);
        Press(Qt::Key_End);
        Type("7");
        EXPECT_EQ(Text(MainWindow(), IDC_VIN), "RM23N0A1234567");
        Press(Qt::Key_Escape);
      });
  RunWinMain(steps);
}

bool Minimized() { return WindowOf(MainWindow())->windowStates() & Qt::WindowMinimized; }

// Alt+Shift+Space opens the menu as Alt+Space does; Alt+F4, in the open menu or in the menu mode
// that Escape leaves on it, ends the window as its Close does (end code 0, as Escape).
TEST(PlatformMenus, AltShiftSpaceOpensTheSystemMenuAndAltF4ThereEndsTheWindow) {
  for (const bool escaped : {false, true}) {
    Scenario steps;
    Started(steps)
        .Do([] { Press(Qt::Key_Space, Qt::AltModifier | Qt::ShiftModifier); })
        .WaitFor("the system menu", [] { return OpenPopup() != nullptr; })
        .Do([escaped] {
          EXPECT_EQ(ItemsOf(OpenPopup()),
                    QStringList({"&Restore (off)", "&Move", "&Size (off)", "Mi&nimize",
                                 "Ma&ximize (off)", "-", "&Close\tAlt+F4"}));
          if (escaped) Press(Qt::Key_Escape);
        })
        .WaitFor("the menu closed, if escaped", [escaped] {
          return (OpenPopup() == nullptr) == escaped;
        })
        .Do([] { Press(Qt::Key_F4, Qt::AltModifier); });
    EXPECT_EQ(RunMainDialog(steps), 0) << (escaped ? "after Escape" : "in the open menu");
    EXPECT_EQ(OpenPopup(), nullptr);
  }
}

// Keys typed ahead of the window manager reach the window it is still minimizing: Alt+Space
// then opens the menu of a minimized window, where Restore is on and brings the window back.
TEST(PlatformMenus, TheSystemMenuOfAMinimizedWindowRestoresIt) {
  Scenario steps;
  Started(steps)
      .Do([] { Press(Qt::Key_Space, Qt::AltModifier); })
      .WaitFor("the system menu", [] { return OpenPopup() != nullptr; })
      .Do([] { Press(Qt::Key_N); })
      .WaitFor("the window minimized", [] { return OpenPopup() == nullptr && Minimized(); })
      .Do([] { Press(Qt::Key_Space, Qt::AltModifier); })
      .WaitFor("the minimized window's system menu", [] { return OpenPopup() != nullptr; })
      .Do([] {
        const std::string restore = ItemsOf(OpenPopup()).front().toStdString();
        EXPECT_EQ(restore, "&Restore");
        // A greyed Restore would leave the menu open: Escape closes it, so the test ends.
        Press(restore == "&Restore" ? Qt::Key_R : Qt::Key_Escape);
      })
      .WaitFor("the window restored", [] { return OpenPopup() == nullptr && !Minimized(); })
      .Do([] { Press(Qt::Key_Escape); });
  RunWinMain(steps);
}

// The About box has no WS_SYSMENU: Alt+Space opens nothing there.
TEST(PlatformMenus, AltSpaceOpensNothingInTheAboutBox) {
  Scenario steps;
  Started(steps)
      .Do([] { Press(Qt::Key_M, Qt::AltModifier); })
      .WaitFor("the menu", [] { return MainMenu()->isVisible(); })
      .Do([] { Press(Qt::Key_A); })
      .WaitFor("the About box", [] {
        return OpenDialogCount() == 2 && QtBackend::WidgetOf(TopDialog())->isActiveWindow();
      })
      .Do([] {
        Press(Qt::Key_Space, Qt::AltModifier);
        EXPECT_EQ(OpenPopup(), nullptr);
        Press(Qt::Key_Return);
      })
      .WaitFor("the About box closed", [] { return OpenDialogCount() == 1; })
      .Do([] { Press(Qt::Key_Escape); });
  RunWinMain(steps);
}

}  // namespace
