// The menu and the About box: opened from the main window's menu by keyboard and by mouse,
// modal over it, closed by OK (clicked, Enter or Space) and by nothing else, built anew each
// time, leaving the window as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "dialog_api.h"
#include "gui_helpers.h"
#include "program_steps.h"
#include "resource_ids.h"
#include "scenario.h"

namespace {

using namespace guitest;

bool AboutIsOpen() {
  return OpenDialogCount() == 2 && QtBackend::WidgetOf(TopDialog())->isVisible() &&
         QtBackend::WidgetOf(TopDialog())->isActiveWindow();
}

bool MenuIsOpen() { return MainMenu()->isVisible(); }

// Opens the menu with a click on the menu bar, at a point of the window.
void ClickMenuBar() {
  QMenuBar* bar = QtBackend::MenuBarOf(MainWindow());
  const QPoint item = bar->actionGeometry(bar->actions().front()).center();
  ClickAt(MainWindow(), bar->mapTo(bar->window(), item));
}

// Chooses the open menu's item for command `id` with a click at a point of the menu's window.
void ClickMenuItem(int id) {
  QMenu* menu = MainMenu();
  for (QAction* action : menu->actions()) {
    if (action->data().toInt() == id) {
      QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                        menu->actionGeometry(action).center());
      return;
    }
  }
  ADD_FAILURE() << "no menu item " << id;
}

TEST(MainMenu, HoldsAboutASeparatorAndQuitWithItsHint) {
  Scenario steps;
  Started(steps).Do([] {
    EXPECT_EQ(QtBackend::MenuBarOf(MainWindow())->actions().front()->text(), "&Menu");
    const QList<QAction*> items = MainMenu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "&About...");
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), "&Quit\tALT+F4");  // the hint shown flush right
    EXPECT_TRUE(items[2]->shortcut().isEmpty());   // and no accelerator behind it
    Press(Qt::Key_Escape);
  });
  RunWinMain(steps);
}

TEST(AboutBox, ShowsTheProgramsNameVersionAuthorAndDate) {
  Scenario steps;
  Started(steps)
      .Do(ClickMenuBar)
      .WaitFor("the menu", MenuIsOpen)
      .Do([] { ClickMenuItem(IDM_ABOUT); })
      .WaitFor("the About box", AboutIsOpen)
      .Do([] {
        HWND about = TopDialog();
        EXPECT_EQ(QtBackend::WidgetOf(about)->windowTitle(), "About");
        struct Shown {
          int id;
          const char* text;
        };
        const Shown texts[] = {{IDC_ABOUT_PRODUCT, "Fendral VIN Decoder"},
                               {IDC_ABOUT_VERSION, "v2.01"},
                               {IDC_ABOUT_AUTHOR, "Author: Harrowind"},
                               {IDC_ABOUT_DATE, "12/28/1998"},
                               {IDC_ABOUT_COMMENTS, "Send comments to vin@example.com"}};
        for (const Shown& text : texts) {
          EXPECT_EQ(Text(about, text.id), text.text);
        }
        EXPECT_EQ(qobject_cast<QLabel*>(QtBackend::WidgetOf(GetDlgItem(about, IDC_ABOUT_LOGO)))
                      ->pixmap()
                      .size(),
                  QSize(32, 32));
        // No control is a tab stop, so the first that can take the focus has it: OK.
        EXPECT_EQ(FocusedId(about), IDOK);
        ExpectNoControlCovered(about);
        Click(IDOK);
      })
      .WaitFor("the About box to close", [] { return OpenDialogCount() == 1; })
      .Do([] { Press(Qt::Key_Escape); });
  RunWinMain(steps);
}

// Escape, Alt+F4 and a click on the main window leave it open; OK, Enter and Space close it.
// Each time it is built anew, and the main window is as it was before, its entry's selection
// included.
TEST(AboutBox, ClosesByOkEnterAndSpaceOnlyAndLeavesTheWindowAsItWas) {
  Scenario steps;
  QStringList linesBefore;
  const auto openAbout = [](Scenario& s) -> Scenario& {
    return s.Do([] { Press(Qt::Key_M, Qt::AltModifier); })
        .WaitFor("the menu", MenuIsOpen)
        .Do([] { QTest::keyClick(WindowOf(MainWindow()), Qt::Key_A); })
        .WaitFor("the About box", AboutIsOpen);
  };
  Started(steps)
      .Do([&] {
        Type("R");
        Press(Qt::Key_Return);
        Press(Qt::Key_Home, Qt::ShiftModifier);  // "R" selected, the caret at the start
        linesBefore = Lines(MainWindow(), IDC_RESULTS);
      })
      .WaitFor("\"R\" selected", [] { return SelectedText(MainWindow(), IDC_VIN) == "R"; });
  openAbout(steps)
      .Do([] {
        Press(Qt::Key_Escape);
        Press(Qt::Key_F4, Qt::AltModifier);
        // A click on the owner leaves the keyboard with the About box.
        ClickAt(MainWindow(), CentreOf(MainWindow(), IDC_EXIT));
        Press(Qt::Key_Tab);
      })
      .WaitFor("the About box, still open and active", AboutIsOpen)
      .Do([] {
        EXPECT_EQ(FocusedId(TopDialog()), IDOK);
        Press(Qt::Key_Return);
      })
      .WaitFor("the About box to close on Enter", [] { return OpenDialogCount() == 1; });
  openAbout(steps).Do([] { Press(Qt::Key_Space); }).WaitFor("the About box to close on Space", [] {
    return OpenDialogCount() == 1;
  });
  steps.Do(ClickMenuBar)
      .WaitFor("the menu", MenuIsOpen)
      .Do([] { ClickMenuItem(IDM_ABOUT); })
      .WaitFor("the About box, again", AboutIsOpen)
      .Do([] { Click(IDOK); })
      .WaitFor("the About box to close on OK", [] { return OpenDialogCount() == 1; })
      .Do([&] {
        EXPECT_EQ(Text(MainWindow(), IDC_VIN), "R");
        EXPECT_EQ(SelectedText(MainWindow(), IDC_VIN), "R");
        EXPECT_NEAR(PaintedSelectionWidth(MainWindow(), IDC_VIN),
                    QFontMetrics(WidgetOf(MainWindow(), IDC_VIN)->font()).horizontalAdvance("R"),
                    1);  // the caret stands on its edge
        EXPECT_EQ(FocusedId(MainWindow()), IDC_VIN);
        EXPECT_TRUE(IsEnabled(MainWindow(), IDC_DECODE));
        EXPECT_EQ(Lines(MainWindow(), IDC_RESULTS), linesBefore);
        Type("x");  // replaces the selection, as it would have before
        EXPECT_EQ(Text(MainWindow(), IDC_VIN), "X");
        Press(Qt::Key_M, Qt::AltModifier);
      })
      .WaitFor("the menu", MenuIsOpen)
      .Do([] { QTest::keyClick(WindowOf(MainWindow()), Qt::Key_Q); });
  EXPECT_EQ(RunWinMain(steps), 1);
}

// While About is open the main window takes no input: a click on its menu bar opens no menu
// and leaves the keyboard with About, which the next Enter closes.
TEST(AboutBox, KeepsTheOwnersMenuBarFromTheMouse) {
  Scenario steps;
  Started(steps)
      .Do([] { Press(Qt::Key_M, Qt::AltModifier); })
      .WaitFor("the menu", MenuIsOpen)
      .Do([] { Press(Qt::Key_A); })
      .WaitFor("the About box", AboutIsOpen)
      .Do([] { ClickMenuBar(); })
      .WaitFor("About active again, no menu open", [] { return AboutIsOpen() && !MenuIsOpen(); })
      .Do([] { Press(Qt::Key_Return); })
      .WaitFor("About closed by Enter", [] { return OpenDialogCount() == 1; })
      .Do([] { Press(Qt::Key_Escape); });
  EXPECT_EQ(RunWinMain(steps), 1);
}

}  // namespace
