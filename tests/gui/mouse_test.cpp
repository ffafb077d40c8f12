// The mouse as the platform delivers it: a click at a point of the top-level window goes to the
// topmost control there that takes the mouse. The etched frame, third in the main template,
// encloses the entry and both buttons; it must not take their clicks.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QMenu>

#include "gui_helpers.h"
#include "program_steps.h"
#include "resource_ids.h"
#include "scenario.h"

namespace {

using namespace guitest;

QMenu* OpenPopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

TEST(Mouse, EveryControlTakesTheClicksAtItsCentre) {
  Scenario steps;
  Started(steps).Do([] {
    HWND main = MainWindow();
    ExpectNoControlCovered(main);
    Press(Qt::Key_Tab);  // away from the entry, to click back into it
    ASSERT_EQ(FocusedId(main), IDC_EXIT);
    // A click into the entry gives it the focus and places the caret where it was clicked:
    // here just after the first character, so nothing is selected.
    const QRect entry = QtBackend::WidgetOf(GetDlgItem(main, IDC_VIN))->rect();
    const int afterE =
        2 + 1 + QFontMetrics(QtBackend::WidgetOf(main)->font()).horizontalAdvance("E");
    ClickAt(main, PointIn(main, IDC_VIN, QPoint(afterE, entry.center().y())));
    EXPECT_EQ(FocusedId(main), IDC_VIN);
    EXPECT_EQ(SelectedText(main, IDC_VIN), "");
    Type("x");
    EXPECT_EQ(Text(main, IDC_VIN), "EXNTER VIN");
    Click(IDC_DECODE);
    EXPECT_EQ(Lines(main, IDC_RESULTS).front(), "EXNTER VIN");
    Click(IDC_RESULTS);
    EXPECT_EQ(FocusedId(main), IDC_RESULTS);
    Click(IDC_EXIT);
  });
  EXPECT_EQ(RunMainDialog(steps), 0);
}

// A right click in the entry shows the platform's edit menu; its items act on the entry.
TEST(Mouse, RightClickInTheEntryShowsTheEditMenu) {
  Scenario steps;
  Started(steps)
      .Do([] {
        Type("rm23");
        Press(Qt::Key_Left, Qt::ShiftModifier);
        Click(IDC_VIN, Qt::RightButton);
      })
      .WaitFor("the edit menu", [] { return OpenPopup() != nullptr; })
      .Do([] {
        QStringList items;
        for (QAction* action : OpenPopup()->actions()) {
          items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        EXPECT_EQ(items, QStringList({"&Undo", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "-",
                                      "Select &All"}));
        QMenu* menu = OpenPopup();
        for (QAction* action : menu->actions()) {
          if (action->text() == "Cu&t") {
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                              menu->actionGeometry(action).center());
          }
        }
      })
      .WaitFor("the menu to close", [] { return OpenPopup() == nullptr; })
      .Do([] {
        EXPECT_EQ(Text(MainWindow(), IDC_VIN), "RM2");
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "3");
        EXPECT_EQ(FocusedId(MainWindow()), IDC_VIN);
        Press(Qt::Key_Escape);
      });
  RunWinMain(steps);
}

}  // namespace
