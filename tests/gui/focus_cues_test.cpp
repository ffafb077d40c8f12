// Focus cues and geometry as the platform draws them, read off the painted pixels: the default
// border (a dark line around the button), the dotted focus rectangle of a focused push button
// and of a focused list (empty or not), and a list that shows whole lines only.
#include <gtest/gtest.h>

#include <QImage>

#include "dialog_units.h"
#include "gui_helpers.h"
#include "program_steps.h"
#include "resource_ids.h"
#include "scenario.h"

namespace {

using namespace guitest;

QImage Painted(int id) { return guitest::Painted(MainWindow(), id); }

bool IsDark(const QColor& c) { return c.lightness() < 60; }

// The default border: the button's outermost line is dark all round.
bool ShowsDefaultBorder(int id) {
  const QImage image = Painted(id);
  const int w = image.width(), h = image.height();
  return IsDark(image.pixelColor(0, h / 2)) && IsDark(image.pixelColor(w - 1, h / 2)) &&
         IsDark(image.pixelColor(w / 2, 0)) && IsDark(image.pixelColor(w / 2, h - 1));
}

// Dark pixels along row `y` of `image`, between `from` and `to` (exclusive).
int DarkPixelsInRow(const QImage& image, int y, int from, int to) {
  int count = 0;
  for (int x = from; x < to; ++x) count += IsDark(image.pixelColor(x, y));
  return count;
}

// The dotted focus rectangle of a push button, 3 pixels in from its face (inside the default
// border, which takes a pixel): its top line has dark and light pixels in turn.
bool ShowsFocusRectangle(int id) {
  const QImage image = Painted(id);
  const int dark = DarkPixelsInRow(image, 4, 5, image.width() - 5);
  return dark > (image.width() - 10) / 3 && dark < image.width() - 10;
}

TEST(FocusCues, TheDefaultBorderAndTheFocusRectangleOfPushButtons) {
  struct Case {
    const char* name;
    std::function<void()> keys;
    bool decodeBorder, decodeFocus, exitBorder, exitFocus;
  };
  // Columns: the state reached, the keys from the start, then what "Decode!" and "Exit" show:
  // the default border and the focus rectangle.
  const Case cases[] = {
      {"the entry focused, Decode! disabled: it keeps its border", [] {}, true, false, false,
       false},
      {"Exit focused: the border moves to it", [] { Press(Qt::Key_Tab); }, false, false, true,
       true},
      {"Decode! focused: border and focus rectangle",
       [] {
         Type("r");
         Press(Qt::Key_Tab);
       },
       true, true, false, false},
      {"back in the entry: the border back on Decode!",
       [] {
         Type("r");
         Press(Qt::Key_Tab);
         Press(Qt::Key_Tab);
         Press(Qt::Key_Tab);
         Press(Qt::Key_Tab);
       },
       true, false, false, false},
  };
  for (const Case& c : cases) {
    Scenario steps;
    Started(steps).Do([&] {
      c.keys();
      EXPECT_EQ(ShowsDefaultBorder(IDC_DECODE), c.decodeBorder) << c.name;
      EXPECT_EQ(ShowsFocusRectangle(IDC_DECODE), c.decodeFocus) << c.name;
      EXPECT_EQ(ShowsDefaultBorder(IDC_EXIT), c.exitBorder) << c.name;
      EXPECT_EQ(ShowsFocusRectangle(IDC_EXIT), c.exitFocus) << c.name;
      Press(Qt::Key_Escape);
    });
    RunMainDialog(steps);
  }
}

// A focused list shows its focus rectangle on the caret line, where an empty list has its first.
TEST(FocusCues, AFocusedListShowsItsFocusRectangleEvenEmpty) {
  Scenario steps;
  Started(steps).Do([] {
    const int edge = platform::core::kClientEdge;
    const auto focusLine = [edge] {
      const QImage image = Painted(IDC_RESULTS);
      return DarkPixelsInRow(image, edge, edge + 1, image.width() / 2);
    };
    EXPECT_EQ(focusLine(), 0);
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(FocusedId(MainWindow()), IDC_RESULTS);
    EXPECT_GT(focusLine(), 4);
    Press(Qt::Key_Escape);
  });
  RunMainDialog(steps);
}

TEST(Geometry, TheListShowsWholeLinesOnly) {
  Scenario steps;
  Started(steps).Do([] {
    Type("R");
    Press(Qt::Key_Return);
    const int lineHeight = LinePlace(MainWindow(), IDC_RESULTS, 0).height();
    const int inside =
        WidgetOf(MainWindow(), IDC_RESULTS)->height() - 2 * platform::core::kClientEdge;
    EXPECT_EQ(inside % lineHeight, 0) << inside << " pixels inside, lines of " << lineHeight;
    // No more than a line short of the template's 72 units.
    const platform::core::FontMetrics font =
        platform::core::LiveWindow(MainWindow())->dialog->Font();
    EXPECT_GT(inside + lineHeight,
              platform::core::DialogUnits(font).Y(72) - 2 * platform::core::kClientEdge);
    Press(Qt::Key_Escape);
  });
  RunMainDialog(steps);
}

}  // namespace
