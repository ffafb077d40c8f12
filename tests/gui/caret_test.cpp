// The entry's caret as a person sees it: it blinks while the window is active, and in a window
// that is not the active one neither the caret nor the entry's selection is drawn.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QWidget>

#include "gui_helpers.h"
#include "program_steps.h"
#include "resource_ids.h"
#include "scenario.h"

namespace {

using namespace guitest;

// Whether the caret is painted in the entry: a column of the text's colour as tall as a line
// of the font, which no glyph of the upper-case entry is.
bool CaretPainted() {
  QWidget* entry = WidgetOf(MainWindow(), IDC_VIN);
  const QImage image = Painted(MainWindow(), IDC_VIN);
  const QColor ink = entry->palette().color(QPalette::Active, QPalette::Text);
  const int tall = QFontMetrics(entry->font()).height() - 1;
  for (int x = 0; x < image.width(); ++x) {
    int run = 0;
    for (int y = 0; y < image.height(); ++y) {
      run = image.pixelColor(x, y) == ink ? run + 1 : 0;
      if (run >= tall) return true;
    }
  }
  return false;
}

// A key typed shows the caret at once, also when the blink had just hidden it.
TEST(Caret, BlinksInTheActiveWindow) {
  Scenario steps;
  Started(steps)
      .Do([] { Type("r"); })
      .WaitFor("the caret shown", CaretPainted)
      .WaitFor("the caret hidden by its blinking", [] { return !CaretPainted(); })
      .WaitFor("the caret shown again", CaretPainted)
      .WaitFor("the caret hidden again", [] { return !CaretPainted(); })
      .Do([] {
        Type("m");
        EXPECT_TRUE(CaretPainted()) << "the caret not shown at the key";
      })
      .Do([] { Press(Qt::Key_Escape); });
  RunWinMain(steps);
}

// At the start the prompt is selected and nothing has been typed: the caret blinks at the
// selection's end all the same, from the window's activation on.
TEST(Caret, BlinksAtTheSelectedPromptFromTheStart) {
  Scenario steps;
  Started(steps)
      .WaitFor("the prompt shown selected",
               [] { return PaintedSelectionWidth(MainWindow(), IDC_VIN) > 0; })
      .WaitFor("the caret shown", CaretPainted)
      .WaitFor("the caret hidden by its blinking", [] { return !CaretPainted(); })
      .WaitFor("the caret shown again", CaretPainted)
      .Do([] { Press(Qt::Key_Escape); });
  RunWinMain(steps);
}

TEST(Caret, CaretAndSelectionAreHiddenWhileAnotherWindowIsActive) {
  QWidget other;
  other.resize(80, 40);
  Scenario steps;
  Started(steps)
      .WaitFor("the prompt shown selected",
               [] { return PaintedSelectionWidth(MainWindow(), IDC_VIN) > 0; })
      .Do([&] {
        other.show();
        other.activateWindow();
      })
      .WaitFor("another window active, the entry showing neither caret nor selection",
               [&] {
                 return other.isActiveWindow() &&
                        PaintedSelectionWidth(MainWindow(), IDC_VIN) == 0 && !CaretPainted();
               })
      .Do([] {
        // The selection is kept: back in the window it shows again, and typing replaces it.
        QtBackend::WidgetOf(MainWindow())->activateWindow();
      })
      .WaitFor("the window active again, its selection shown",
               [] { return PaintedSelectionWidth(MainWindow(), IDC_VIN) > 0; })
      .Do([] {
        Type("r");
        EXPECT_EQ(Text(MainWindow(), IDC_VIN), "R");
        Press(Qt::Key_Escape);
      });
  RunWinMain(steps);
}

}  // namespace
