// The main window as a user meets it: clicks at points of the window and keys to the window,
// through the program's own WinMain, on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QMenu>

#include "dialog_api.h"
#include "gui_helpers.h"
#include "program_steps.h"
#include "resource_ids.h"
#include "scenario.h"

namespace {

using namespace guitest;

// Empties the entry with the keyboard, as a user would.
void ClearEntry() {
  Press(Qt::Key_Home);
  Press(Qt::Key_End, Qt::ShiftModifier);
  Press(Qt::Key_Backspace);
}

QString EntryText() { return Text(MainWindow(), IDC_VIN); }
QStringList Results() { return Lines(MainWindow(), IDC_RESULTS); }

const QStringList kFullBlock = {"RM23N0A123456",
                                "1970",
                                "Belvedere",
                                "RoadRunner",
                                "2-door Hard Top",
                                "383 4bbl V8, RoadRunner, 335HP",
                                "Lynch Road, Detroit, MI",
                                "023456"};

TEST(MainWindow, StartsWithDecodeDisabledAndEnterDoingNothing) {
  Scenario steps;
  Started(steps).Do([] {
    EXPECT_EQ(EntryText(), "ENTER VIN");
    EXPECT_EQ(SelectedText(MainWindow(), IDC_VIN), "ENTER VIN");  // so that typing replaces it
    // and painted selected, as wide as the prompt
    EXPECT_NEAR(
        PaintedSelectionWidth(MainWindow(), IDC_VIN),
        QFontMetrics(WidgetOf(MainWindow(), IDC_VIN)->font()).horizontalAdvance("ENTER VIN"),
        1);  // the caret may stand on its edge
    EXPECT_FALSE(IsEnabled(MainWindow(), IDC_DECODE));
    EXPECT_TRUE(IsEnabled(MainWindow(), IDC_EXIT));
    Press(Qt::Key_Return);
    EXPECT_TRUE(Results().isEmpty());
    EXPECT_EQ(OpenDialogCount(), 1);
    Press(Qt::Key_Escape);
  });
  EXPECT_EQ(RunWinMain(steps), 1);
}

TEST(MainWindow, DecodeIsEnabledExactlyWhileTheEntryHoldsText) {
  Scenario steps;
  Started(steps).Do([] {
    struct Edit {
      const char* what;
      std::function<void()> apply;
      bool enabled;
    };
    QGuiApplication::clipboard()->setText("RM23");
    const Edit edits[] = {
        {"emptied", ClearEntry, false},
        {"one character typed", [] { Type("r"); }, true},
        {"that one deleted", [] { Press(Qt::Key_Backspace); }, false},
        {"pasted", [] { Press(Qt::Key_V, Qt::ControlModifier); }, true},
        {"cut",
         [] {
           Press(Qt::Key_Home, Qt::ShiftModifier);
           Press(Qt::Key_X, Qt::ControlModifier);
         },
         false},
        {"typed again", [] { Type("RM23N0"); }, true},
        {"deleted forward from the start",
         [] {
           Press(Qt::Key_Home);
           for (int i = 0; i < 6; ++i) Press(Qt::Key_Delete);
         },
         false},
    };
    for (const Edit& edit : edits) {
      edit.apply();
      EXPECT_EQ(IsEnabled(MainWindow(), IDC_DECODE), edit.enabled) << edit.what;
    }
    Press(Qt::Key_Escape);
  });
  RunWinMain(steps);
}

TEST(MainWindow, DecodesOnEnterAndOnAClickAndPutsTheNewestBlockOnTop) {
  Scenario steps;
  Started(steps).Do([] {
    Type("RM23N0A123456");  // replaces the selected prompt
    Press(Qt::Key_Return);
    EXPECT_EQ(Results(), kFullBlock);
    ExpectLinesInViewPaintedAsRead(MainWindow(), IDC_RESULTS);
    // The entry keeps its text and the focus, so Enter decodes the same text again.
    EXPECT_EQ(EntryText(), "RM23N0A123456");
    EXPECT_EQ(FocusedId(MainWindow()), IDC_VIN);
    EXPECT_TRUE(IsEnabled(MainWindow(), IDC_DECODE));
    Press(Qt::Key_Return);
    EXPECT_EQ(Results(), kFullBlock + kFullBlock);

    // A shorter entry shows nothing of the longer one before it.
    Press(Qt::Key_End);
    for (int i = 0; i < 7; ++i) Press(Qt::Key_Backspace);
    Click(IDC_DECODE);
    const QStringList shortBlock = {"RM23N0",
                                    "1970",
                                    "Belvedere",
                                    "RoadRunner",
                                    "2-door Hard Top",
                                    "383 4bbl V8, RoadRunner, 335HP",
                                    "Unknown assembly plant",
                                    kEmptyLineRead};
    EXPECT_EQ(Results(), shortBlock + kFullBlock + kFullBlock);
    ExpectLinesInViewPaintedAsRead(MainWindow(), IDC_RESULTS);
    EXPECT_EQ(FocusedId(MainWindow()), IDC_VIN);
    Click(IDC_EXIT);
  });
  RunWinMain(steps);
}

TEST(MainWindow, TakesTwentyFiveCharactersAndDecodesTwentyFour) {
  Scenario steps;
  Started(steps).Do([] {
    Type("rm23n0a123456789012345678901234");  // lower case, 31 characters
    EXPECT_EQ(EntryText(), "RM23N0A123456789012345678");
    Press(Qt::Key_Return);
    EXPECT_EQ(Results().at(0), "RM23N0A12345678901234567");
    EXPECT_EQ(Results().at(2), "Belvedere");
    Press(Qt::Key_Escape);
  });
  RunWinMain(steps);
}

TEST(MainWindow, ClickingOrDoubleClickingALineDoesNothing) {
  Scenario steps;
  Started(steps).Do([] {
    Type("R");
    Press(Qt::Key_Return);
    const QPoint second = LinePlace(MainWindow(), IDC_RESULTS, 1).center();
    ClickAt(MainWindow(), second);
    EXPECT_TRUE(AccessibleOf(MainWindow(), IDC_RESULTS)->child(1)->state().selected);
    QTest::mouseDClick(WindowOf(MainWindow()), Qt::LeftButton, {}, second);
    EXPECT_EQ(Results().size(), 8);
    EXPECT_EQ(OpenDialogCount(), 1);
    Press(Qt::Key_Escape);
  });
  RunWinMain(steps);
}

TEST(MainWindow, TabMovesAlongTheTabStopsSkippingADisabledOne) {
  Scenario steps;
  Started(steps).Do([] {
    struct Move {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      int focused;
    };
    const auto expectMoves = [](std::initializer_list<Move> moves) {
      for (const Move& move : moves) {
        Press(move.key, move.modifiers);
        EXPECT_EQ(FocusedId(MainWindow()), move.focused);
      }
    };
    ClearEntry();  // "Decode!" is disabled now, and skipped
    expectMoves({{Qt::Key_Tab, {}, IDC_EXIT},
                 {Qt::Key_Tab, {}, IDC_RESULTS},
                 {Qt::Key_Tab, {}, IDC_VIN},
                 {Qt::Key_Tab, Qt::ShiftModifier, IDC_RESULTS}});
    Press(Qt::Key_Tab);
    Type("R");
    expectMoves({{Qt::Key_Tab, {}, IDC_DECODE},
                 {Qt::Key_Tab, {}, IDC_EXIT},
                 {Qt::Key_Backtab, Qt::ShiftModifier, IDC_DECODE},
                 {Qt::Key_Tab, Qt::ShiftModifier, IDC_VIN}});
    // Enter on a focused push button is that button's command: here Exit.
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);
    Press(Qt::Key_Return);
  });
  EXPECT_EQ(RunMainDialog(steps), 0);
}

// Every way to end the window, with the end code it gives; the program's result is 1 always.
TEST(MainWindow, EndsWithItsEndCodeAndTheProgramWithOne) {
  struct Ending {
    const char* how;
    std::function<void()> act;
    INT_PTR endCode;
  };
  const Ending endings[] = {
      {"Exit clicked", [] { Click(IDC_EXIT); }, 0},
      {"Escape", [] { Press(Qt::Key_Escape); }, 0},
      // The close box: the window manager's request to close the top-level window.
      {"close box", [] { WindowOf(MainWindow())->close(); }, 0},
      {"Alt+F4", [] { Press(Qt::Key_F4, Qt::AltModifier); }, 0},
      {"Quit from the menu by keyboard", [] { Press(Qt::Key_M, Qt::AltModifier); }, 1},
  };
  for (const Ending& ending : endings) {
    Scenario steps;
    Started(steps).Do(ending.act);
    if (ending.endCode == 1) {
      steps.WaitFor("the menu", [] { return MainMenu()->isVisible(); }).Do([] {
        QTest::keyClick(WindowOf(MainWindow()), Qt::Key_Q);
      });
    }
    EXPECT_EQ(RunMainDialog(steps), ending.endCode) << ending.how;
    Scenario again;
    Started(again).Do(ending.act);
    if (ending.endCode == 1) {
      again.WaitFor("the menu", [] { return MainMenu()->isVisible(); }).Do([] {
        QTest::keyClick(WindowOf(MainWindow()), Qt::Key_Q);
      });
    }
    EXPECT_EQ(RunWinMain(again), 1) << ending.how;
  }
}

}  // namespace
