// The list's scroll bar as the platform's: a click on it scrolls and leaves the keyboard focus
// where it was; a held arrow or track repeats, and a selection dragged below the list scrolls
// it on while the button is held.
#include <gtest/gtest.h>

#include <QScrollBar>

#include "gui_helpers.h"
#include "program_steps.h"
#include "resource_ids.h"
#include "scenario.h"

namespace {

using namespace guitest;

// The first line a screen reader is told is in view.
int TopLine() {
  QAccessibleInterface* list = AccessibleOf(MainWindow(), IDC_RESULTS);
  for (int i = 0; i < list->childCount(); ++i) {
    if (!list->child(i)->state().invisible) return i;
  }
  return -1;
}

// Where the scroll bar is painted, in the window.
QRect BarPlace() {
  QWidget* list = WidgetOf(MainWindow(), IDC_RESULTS);
  const auto* bar = list->findChild<QScrollBar*>();
  return QRect(bar->mapTo(list->window(), QPoint(0, 0)), bar->size());
}

// The bar's down arrow, a square as wide as the bar at its foot, and its up arrow.
QPoint DownArrow() {
  const QRect bar = BarPlace();
  return {bar.center().x(), bar.bottom() - bar.width() / 2};
}
QPoint UpArrow() {
  const QRect bar = BarPlace();
  return {bar.center().x(), bar.top() + bar.width() / 2};
}

QWindow* Window() { return WindowOf(MainWindow()); }

// Three decodes: 24 lines, many more than the list shows.
void DecodeThrice() {
  Type("RM23N0A123456");
  for (int i = 0; i < 3; ++i) Press(Qt::Key_Return);
}

TEST(ScrollBar, AClickScrollsAndLeavesTheFocusInTheEntry) {
  Scenario steps;
  Started(steps)
      .Do([] {
        DecodeThrice();
        ASSERT_EQ(TopLine(), 0);
        ClickAt(MainWindow(), DownArrow());
      })
      .WaitFor("the list scrolled by a line", [] { return TopLine() == 1; })
      .Do([] {
        EXPECT_EQ(FocusedId(MainWindow()), IDC_VIN);
        ClickAt(MainWindow(), UpArrow());
        EXPECT_EQ(TopLine(), 0);
        // The next key is still the entry's.
        Press(Qt::Key_Backspace);
        EXPECT_EQ(Text(MainWindow(), IDC_VIN), "RM23N0A12345");
        EXPECT_EQ(FocusedId(MainWindow()), IDC_VIN);
        Press(Qt::Key_Escape);
      });
  RunWinMain(steps);
}

TEST(ScrollBar, AHeldArrowAndAHeldTrackRepeat) {
  Scenario steps;
  Started(steps)
      .Do([] {
        DecodeThrice();
        QTest::mousePress(Window(), Qt::LeftButton, {}, DownArrow());
      })
      .WaitFor("the held arrow scrolling on, line after line", [] { return TopLine() >= 4; })
      .Do([] {
        QTest::mouseRelease(Window(), Qt::LeftButton, {}, DownArrow());
        // The track above the thumb, held, pages up to the top.
        const QRect bar = BarPlace();
        QTest::mousePress(Window(), Qt::LeftButton, {}, {bar.center().x(), bar.top() + bar.width() + 1});
      })
      .WaitFor("the held track paging up to the top", [] { return TopLine() == 0; })
      .Do([] {
        const QRect bar = BarPlace();
        QTest::mouseRelease(Window(), Qt::LeftButton, {}, {bar.center().x(), bar.top() + bar.width() + 1});
        EXPECT_EQ(FocusedId(MainWindow()), IDC_VIN);
        Press(Qt::Key_Escape);
      });
  RunWinMain(steps);
}

TEST(ScrollBar, ASelectionHeldBelowTheListScrollsIt) {
  Scenario steps;
  const auto below = [] {
    const QRect list = PlaceOf(MainWindow(), IDC_RESULTS);
    return QPoint(list.left() + 20, list.bottom() + 2);
  };
  Started(steps)
      .Do([&] {
        DecodeThrice();
        QTest::mousePress(Window(), Qt::LeftButton, {}, LinePlace(MainWindow(), IDC_RESULTS, 0).center());
        QTest::mouseMove(Window(), below());
      })
      .WaitFor("the list scrolling on while the button is held", [] { return TopLine() >= 4; })
      .Do([&] {
        QTest::mouseRelease(Window(), Qt::LeftButton, {}, below());
        const int top = TopLine();
        // The selection went along: the line selected is the last in view.
        QAccessibleInterface* list = AccessibleOf(MainWindow(), IDC_RESULTS);
        int selected = -1;
        for (int i = 0; i < list->childCount(); ++i) {
          if (list->child(i)->state().selected) selected = i;
        }
        EXPECT_GT(selected, top);
        EXPECT_FALSE(list->child(selected)->state().invisible);
        Press(Qt::Key_Escape);
      });
  RunWinMain(steps);
}

}  // namespace
