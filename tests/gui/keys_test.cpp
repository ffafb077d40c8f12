// The dialog keys as the platform has them, sent to the top-level window: Alt with a letter is
// a mnemonic and types nothing, Alt and F10 alone enter menu mode, the menu from the keyboard
// leaves the entry's selection as it was, and Ctrl+Enter presses the default button.
#include <gtest/gtest.h>

#include <QMenuBar>

#include "gui_helpers.h"
#include "program_steps.h"
#include "resource_ids.h"
#include "scenario.h"

namespace {

using namespace guitest;

QMenuBar* Bar() { return QtBackend::MenuBarOf(MainWindow()); }

// Menu mode shows as the bar's item highlighted.
bool InMenuMode() { return Bar()->activeAction() != nullptr; }

// The prompt is still there and still selected, so the next VIN typed replaces it.
void ExpectPromptSelected(const char* after) {
  EXPECT_EQ(FocusedId(MainWindow()), IDC_VIN) << after;
  EXPECT_EQ(Text(MainWindow(), IDC_VIN), "ENTER VIN") << after;
  EXPECT_EQ(SelectedText(MainWindow(), IDC_VIN), "ENTER VIN") << after;
}

TEST(Keys, AltWithALetterTypesNothing) {
  Scenario steps;
  Started(steps).Do([] {
    Press(Qt::Key_D, Qt::AltModifier);
    Press(Qt::Key_X, Qt::AltModifier);
    Press(Qt::Key_1, Qt::AltModifier);
    ExpectPromptSelected("Alt+D, Alt+X, Alt+1");
    EXPECT_EQ(OpenDialogCount(), 1);
    EXPECT_FALSE(MainMenu()->isVisible());
    Press(Qt::Key_Escape);
  });
  RunWinMain(steps);
}

// Each way into the menu and out of it again, by the keyboard.
TEST(Keys, TheMenuFromTheKeyboardKeepsTheEntrysSelection) {
  struct Way {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool popupOpens;
  };
  const Way ways[] = {
      {"Alt+M", Qt::Key_M, Qt::AltModifier, true},
      {"Alt alone", Qt::Key_Alt, Qt::AltModifier, false},
      {"F10", Qt::Key_F10, Qt::NoModifier, false},
  };
  for (const Way& way : ways) {
    Scenario steps;
    Started(steps)
        .Do([&] { Press(way.key, way.modifiers); })
        .WaitFor(way.name,
                 [&] {
                   // The bar's item is highlighted; with Alt+M its popup is open too.
                   return InMenuMode() && MainMenu()->isVisible() == way.popupOpens;
                 })
        .Do([] { QTest::keyClick(WindowOf(MainWindow()), Qt::Key_Escape); })
        .WaitFor("the popup closed, the bar still highlighted",
                 [] { return !MainMenu()->isVisible(); })
        .Do([] {
          if (InMenuMode()) QTest::keyClick(WindowOf(MainWindow()), Qt::Key_Escape);
        })
        .WaitFor("menu mode to end", [] { return !InMenuMode(); })
        .Do([&] {
          ExpectPromptSelected(way.name);
          Type("r");
          EXPECT_EQ(Text(MainWindow(), IDC_VIN), "R") << way.name;
          Press(Qt::Key_Escape);
        });
    EXPECT_EQ(RunMainDialog(steps), 0) << way.name;
  }
}

TEST(Keys, CtrlEnterPressesTheDefaultButton) {
  Scenario steps;
  Started(steps).Do([] {
    Type("RM23N0A123456");
    Press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Lines(MainWindow(), IDC_RESULTS).size(), 8);
    Press(Qt::Key_Escape);
  });
  RunWinMain(steps);
}

}  // namespace
