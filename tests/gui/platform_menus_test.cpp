// The menus that the platform's window shows from the keyboard: the Menu key opens the dialog
// manager's edit menu (the one the right button and Shift+F10 open), and Alt+Space the window's
// system menu, with what its styles allow enabled; Escape closes only that menu.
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
        QTest::keyClick(OpenPopup(), Qt::Key_T);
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

}  // namespace
