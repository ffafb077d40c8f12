// Paths where the mouse or the keyboard is held, or where the window manager moves the
// activation, that once ended the program and lost the list: each taken with real input at
// points of the top-level window, and read back as a screen reader hears the window.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMenu>

#include "gui_helpers.h"
#include "program_steps.h"
#include "resource_ids.h"
#include "scenario.h"

namespace {

using namespace guitest;

bool StillRunning() { return OpenDialogCount() == 1 && MainWindow() != nullptr; }
int LineCount() { return static_cast<int>(Lines(MainWindow(), IDC_RESULTS).size()); }

// Press on Exit, move off it, release (a cancelled click), then Enter: the click focused Exit
// without making it the default button, so Enter decodes.
TEST(HeldInput, ACancelledClickOnExitThenEnterDecodes) {
  Scenario steps;
  Started(steps)
      .Do([] {
        Type("rm23n0");
        QWindow* window = WindowOf(MainWindow());
        QTest::mousePress(window, Qt::LeftButton, {}, CentreOf(MainWindow(), IDC_EXIT));
        QTest::mouseMove(window, CentreOf(MainWindow(), IDC_VIN));
        QTest::mouseRelease(window, Qt::LeftButton, {}, CentreOf(MainWindow(), IDC_VIN));
      })
      .WaitFor("Exit focused, the program still running",
               [] { return StillRunning() && FocusedId(MainWindow()) == IDC_EXIT; })
      .Do([] { Press(Qt::Key_Return); })
      .WaitFor("a decode, the focus back in the entry", [] {
        return StillRunning() && LineCount() == 8 && FocusedId(MainWindow()) == IDC_VIN;
      })
      .Do([] { Press(Qt::Key_Escape); });
  EXPECT_EQ(RunWinMain(steps), 1);
}

// Space holds Decode! down; a click on Exit meanwhile is Decode!'s, released off it: nothing
// happens, neither then nor when Space comes up.
TEST(HeldInput, AClickOnExitWhileSpaceHoldsDecodeDoesNothing) {
  Scenario steps;
  Started(steps)
      .Do([] {
        Type("rm23n0");
        Press(Qt::Key_Tab);
        QTest::keyPress(WindowOf(MainWindow()), Qt::Key_Space);
        ClickAt(MainWindow(), CentreOf(MainWindow(), IDC_EXIT));
        QTest::keyRelease(WindowOf(MainWindow()), Qt::Key_Space);
      })
      .WaitFor("Decode! still focused, the program running",
               [] { return StillRunning() && FocusedId(MainWindow()) == IDC_DECODE; })
      .Do([] {
        EXPECT_EQ(LineCount(), 0);
        Press(Qt::Key_Space);  // a Space of its own still presses Decode!
      })
      .WaitFor("a decode", [] { return StillRunning() && LineCount() == 8; })
      .Do([] { Press(Qt::Key_Escape); });
  EXPECT_EQ(RunWinMain(steps), 1);
}

// While About is open the window manager activates the main window (as after a click on it);
// the keyboard stays with About, and the next Enter, sent wherever the activation now is,
// closes it.
TEST(HeldInput, TheKeyboardStaysWithAboutWhenTheOwnerIsActivated) {
  Scenario steps;
  QObject watch;
  bool ownerActivated = false;
  Started(steps)
      .Do([] {
        Type("r");
        Press(Qt::Key_M, Qt::AltModifier);
      })
      .WaitFor("the menu", [] { return MainMenu()->isVisible(); })
      .Do([] { QTest::keyClick(WindowOf(MainWindow()), Qt::Key_A); })
      .WaitFor("the About box, active",
               [] { return OpenDialogCount() == 2 && QGuiApplication::focusWindow() ==
                                                         WindowOf(TopDialog()); })
      .Do([&] {
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &watch, [&](QWindow* now) {
          ownerActivated = ownerActivated || now == WindowOf(MainWindow());
        });
        WindowOf(MainWindow())->requestActivate();
      })
      .WaitFor("the main window activated", [&] { return ownerActivated; })
      .Do([] { QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return); })
      .WaitFor("About closed by Enter, the main window as it was", [] {
        return StillRunning() && Text(MainWindow(), IDC_VIN) == "R" && LineCount() == 0;
      })
      .Do([] { Press(Qt::Key_Escape); });
  EXPECT_EQ(RunWinMain(steps), 1);
}

}  // namespace
