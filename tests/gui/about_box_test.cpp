// The menu and the About box: opened from the main window's menu, modal over it, closed by OK
// (clicked or by Enter) and by nothing else, built anew each time, leaving the window as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "dialog_api.h"
#include "gui_helpers.h"
#include "resource_ids.h"
#include "resource_module.h"
#include "program_steps.h"
#include "scenario.h"

namespace {

using namespace guitest;

bool AboutIsOpen() {
  return OpenDialogCount() == 2 && platform::WidgetOf(TopDialog())->isVisible();
}

TEST(MainMenu, HoldsAboutASeparatorAndQuitWithItsHint) {
  Scenario steps;
  Started(steps).Do([] {
    EXPECT_EQ(platform::MenuBarOf(MainWindow())->actions().front()->text(), "&Menu");
    const QList<QAction*> items = MainMenu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "&About...");
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), "&Quit\tALT+F4");  // the hint shown flush right
    EXPECT_TRUE(items[2]->shortcut().isEmpty());    // and no accelerator behind it
    Press(Qt::Key_Escape);
  });
  RunWinMain(steps);
}

TEST(AboutBox, ShowsTheProgramsNameVersionAuthorAndDate) {
  Scenario steps;
  Started(steps)
      .Do([] { MenuCommand(IDM_ABOUT)->trigger(); })
      .WaitFor("the About box", AboutIsOpen)
      .Do([] {
        HWND about = TopDialog();
        EXPECT_EQ(platform::WidgetOf(about)->windowTitle(), "About");
        struct Text {
          int id;
          const char* text;
        };
        const Text texts[] = {{IDC_ABOUT_PRODUCT, "Fendral VIN Decoder"},
                              {IDC_ABOUT_VERSION, "v2.01"},
                              {IDC_ABOUT_AUTHOR, "Author: Harrowind"},
                              {IDC_ABOUT_DATE, "12/28/1998"},
                              {IDC_ABOUT_COMMENTS, "Send comments to vin@example.com"}};
        for (const Text& text : texts) {
          EXPECT_EQ(Control<QLabel>(about, text.id)->text(), text.text);
        }
        EXPECT_EQ(Control<QLabel>(about, IDC_ABOUT_LOGO)->pixmap().size(), QSize(32, 32));
        EXPECT_EQ(QApplication::activeModalWidget(), platform::WidgetOf(about));
        Click(Control(about, IDOK));
      })
      .WaitFor("the About box to close", [] { return OpenDialogCount() == 1; })
      .Do([] { Press(Qt::Key_Escape); });
  RunWinMain(steps);
}

// Escape and the close command leave it open; OK and Enter close it. Each time it is built
// anew, and the main window is as it was before.
TEST(AboutBox, ClosesByOkAndEnterOnlyAndLeavesTheWindowAsItWas) {
  Scenario steps;
  QStringList linesBefore;
  Started(steps)
      .Do([&] {
        Type("R");
        Press(Qt::Key_Return);
        linesBefore = Lines(Control<QListWidget>(MainWindow(), IDC_RESULTS));
        // Alt+M opens the menu, A takes About.
        Press(Qt::Key_M, Qt::AltModifier);
      })
      .WaitFor("the menu", [] { return MainMenu()->isVisible(); })
      .Do([] { QTest::keyClick(MainMenu(), Qt::Key_A); })
      .WaitFor("the About box", AboutIsOpen)
      .Do([] {
        Press(Qt::Key_Escape);
        platform::WidgetOf(TopDialog())->close();
      })
      .WaitFor("the About box, still open after Escape and close", [] {
        QApplication::processEvents();
        return AboutIsOpen();
      })
      .Do([] { Press(Qt::Key_Return); })
      .WaitFor("the About box to close on Enter", [] { return OpenDialogCount() == 1; })
      .Do([] { MenuCommand(IDM_ABOUT)->trigger(); })
      .WaitFor("the About box, again", AboutIsOpen)
      .Do([] { Click(Control(TopDialog(), IDOK)); })
      .WaitFor("the About box to close on OK", [] { return OpenDialogCount() == 1; })
      .Do([&] {
        EXPECT_EQ(Control<QLineEdit>(MainWindow(), IDC_VIN)->text(), "R");
        EXPECT_TRUE(Control(MainWindow(), IDC_DECODE)->isEnabled());
        EXPECT_EQ(Lines(Control<QListWidget>(MainWindow(), IDC_RESULTS)), linesBefore);
        MenuCommand(IDM_QUIT)->trigger();
      });
  RunWinMain(steps);
  EXPECT_EQ(platform::LastEndCode(), 1);
}

}  // namespace
