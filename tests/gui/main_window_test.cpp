// The main window as a user meets it: real keys and clicks on the real widgets, through the
// program's own WinMain, on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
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

QPushButton* DecodeButton() { return Control<QPushButton>(MainWindow(), IDC_DECODE); }

// Empties the entry with the keyboard, as a user would.
void ClearEntry() {
  Entry()->selectAll();
  Press(Qt::Key_Backspace);
}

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
  Started(steps)
      .Do([] {
        EXPECT_EQ(Entry()->text(), "ENTER VIN");
        EXPECT_EQ(Entry()->selectedText(), "ENTER VIN");  // so that typing replaces it
        EXPECT_FALSE(DecodeButton()->isEnabled());
        EXPECT_TRUE(Control(MainWindow(), IDC_EXIT)->isEnabled());
        Press(Qt::Key_Return);
        EXPECT_EQ(Results()->count(), 0);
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
        {"cut", [] { Entry()->selectAll(); Press(Qt::Key_X, Qt::ControlModifier); }, false},
        {"typed again", [] { Type("RM23N0"); }, true},
        {"deleted forward from the start", [] {
           Press(Qt::Key_Home);
           for (int i = 0; i < 6; ++i) Press(Qt::Key_Delete);
         }, false},
    };
    for (const Edit& edit : edits) {
      edit.apply();
      EXPECT_EQ(DecodeButton()->isEnabled(), edit.enabled) << edit.what;
    }
    Press(Qt::Key_Escape);
  });
  RunWinMain(steps);
}

TEST(MainWindow, DecodesOnEnterAndPutsTheNewestBlockOnTop) {
  Scenario steps;
  Started(steps).Do([] {
    ClearEntry();
    Type("RM23N0A123456");
    Press(Qt::Key_Return);
    EXPECT_EQ(Lines(Results()), kFullBlock);
    // The entry keeps its text and the focus, so Enter decodes the same text again.
    EXPECT_EQ(Entry()->text(), "RM23N0A123456");
    EXPECT_TRUE(Entry()->hasFocus());
    EXPECT_TRUE(DecodeButton()->isEnabled());
    Press(Qt::Key_Return);
    EXPECT_EQ(Lines(Results()), kFullBlock + kFullBlock);

    // A shorter entry shows nothing of the longer one before it.
    Press(Qt::Key_End);
    for (int i = 0; i < 7; ++i) Press(Qt::Key_Backspace);
    Click(DecodeButton());
    const QStringList shortBlock = {"RM23N0",          "1970",
                                    "Belvedere",       "RoadRunner",
                                    "2-door Hard Top", "383 4bbl V8, RoadRunner, 335HP",
                                    "Unknown assembly plant", ""};
    EXPECT_EQ(Lines(Results()), shortBlock + kFullBlock + kFullBlock);
    EXPECT_TRUE(Entry()->hasFocus());
    Click(Control(MainWindow(), IDC_EXIT));
  });
  RunWinMain(steps);
}

TEST(MainWindow, TakesTwentyFiveCharactersAndDecodesTwentyFour) {
  Scenario steps;
  Started(steps).Do([] {
    ClearEntry();
    Type("rm23n0a123456789012345678901234");  // lower case, 31 characters
    EXPECT_EQ(Entry()->text(), "RM23N0A123456789012345678");
    Press(Qt::Key_Return);
    EXPECT_EQ(Results()->item(0)->text(), "RM23N0A12345678901234567");
    EXPECT_EQ(Results()->item(2)->text(), "Belvedere");
    Press(Qt::Key_Escape);
  });
  RunWinMain(steps);
}

TEST(MainWindow, ListSelectionDoesNothing) {
  Scenario steps;
  Started(steps).Do([] {
    ClearEntry();
    Type("R");
    Press(Qt::Key_Return);
    QListWidget* list = Results();
    const QRect line = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line.center());
    EXPECT_EQ(list->count(), 8);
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
        EXPECT_TRUE(Control(MainWindow(), move.focused)->hasFocus()) << move.focused;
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
                 {Qt::Key_Backtab, {}, IDC_DECODE},
                 {Qt::Key_Tab, Qt::ShiftModifier, IDC_VIN}});
    // Enter on a focused push button is that button's command: here Exit.
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);
    Press(Qt::Key_Return);
  });
  RunWinMain(steps);
  EXPECT_EQ(platform::LastEndCode(), 0);
}

// Every way to end the window, with the end code it gives; the program's result is 1 always.
TEST(MainWindow, EndsWithItsEndCodeAndTheProgramWithOne) {
  struct Ending {
    const char* how;
    std::function<void()> act;
    INT_PTR endCode;
  };
  const Ending endings[] = {
      {"Exit clicked", [] { Click(Control(MainWindow(), IDC_EXIT)); }, 0},
      {"Escape", [] { Press(Qt::Key_Escape); }, 0},
      {"close command", [] { platform::WidgetOf(MainWindow())->close(); }, 0},
      {"Quit", [] { MenuCommand(IDM_QUIT)->trigger(); }, 1},
  };
  for (const Ending& ending : endings) {
    Scenario steps;
    Started(steps).Do(ending.act);
    EXPECT_EQ(RunWinMain(steps), 1) << ending.how;
    EXPECT_EQ(platform::LastEndCode(), ending.endCode) << ending.how;
  }
}

}  // namespace
