// The window painted in the platform's classic look: push buttons with raised 3D edges and a
// pushed look, the menu bar 19 px high in the dialog's face colour with no rule under it, and
// popup menus as wide as the platform lays them out.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>

#include "gui_helpers.h"
#include "program_steps.h"
#include "resource_ids.h"
#include "scenario.h"

namespace {

using namespace guitest;

// A colour of the palette that control `id` (0: the window) is painted with now, disabled or not.
QRgb Colour(QPalette::ColorRole role, int id = 0) {
  const QWidget* widget = id == 0 ? QtBackend::WidgetOf(MainWindow()) : WidgetOf(MainWindow(), id);
  return widget->palette().color(role).rgb();
}

// The edges painted around button `id` (its default border left out): light at the top and
// left, the shadow at the bottom and right, the dark line inside it; or, pushed, a frame of the
// shadow all round with the dark line inside at the top and left.
void ExpectEdges(int id, bool pushed, int border) {
  const QImage button = Painted(MainWindow(), id);
  const int r = button.width() - 1 - border, b = button.height() - 1 - border;
  const int midX = button.width() / 2, midY = button.height() / 2;
  const QRgb topLeft = Colour(pushed ? QPalette::Shadow : QPalette::Light, id);
  EXPECT_EQ(button.pixel(midX, border), topLeft) << id << " top";
  EXPECT_EQ(button.pixel(border, midY), topLeft) << id << " left";
  EXPECT_EQ(button.pixel(midX, b), Colour(QPalette::Shadow, id)) << id << " bottom";
  EXPECT_EQ(button.pixel(r, midY), Colour(QPalette::Shadow, id)) << id << " right";
  EXPECT_EQ(button.pixel(pushed ? border + 1 : r - 1, midY), Colour(QPalette::Dark, id))
      << id << " inner line";
}

TEST(ClassicLook, ButtonsHaveRaisedEdgesAndAPushedLook) {
  Scenario steps;
  Started(steps)
      .Do([] {
        ExpectEdges(IDC_DECODE, false, 1);  // the default push button has its border
        ExpectEdges(IDC_EXIT, false, 0);
        QTest::mousePress(WindowOf(MainWindow()), Qt::LeftButton, {}, CentreOf(MainWindow(), IDC_EXIT));
      })
      .Do([] {
        // Held by the mouse, Exit looks pushed; a press does not make it the default button,
        // so it gets no default border.
        ExpectEdges(IDC_EXIT, true, 0);
        ExpectEdges(IDC_DECODE, false, 1);
        // Let go beside the button: no command.
        QTest::mouseRelease(WindowOf(MainWindow()), Qt::LeftButton, {},
                            PlaceOf(MainWindow(), IDC_EXIT).bottomRight() + QPoint(8, 8));
        Press(Qt::Key_Escape);
      });
  RunWinMain(steps);
}

TEST(ClassicLook, TheMenuBarIs19PixelsOfTheFaceColourWithNoRule) {
  Scenario steps;
  Started(steps).Do([] {
    QMenuBar* bar = QtBackend::MenuBarOf(MainWindow());
    EXPECT_EQ(bar->height(), 19);
    const QImage window = WindowPixels(MainWindow());
    const QPoint barTop = bar->mapTo(bar->window(), QPoint(0, 0));
    // The bar's last row, right of its item, and the row under it.
    const int itemEnd = bar->actionGeometry(bar->actions().front()).right() + 1;
    for (const int y : {barTop.y() + bar->height() - 1, barTop.y() + bar->height()}) {
      for (int x = itemEnd; x < window.width(); x += 7) {
        EXPECT_EQ(window.pixel(x, y), Colour(QPalette::Window)) << x << "," << y;
      }
    }
    Press(Qt::Key_Escape);
  });
  RunWinMain(steps);
}

TEST(ClassicLook, TheEditMenuIsAsNarrowAsThePlatforms) {
  Scenario steps;
  Started(steps)
      .Do([] { Press(Qt::Key_Menu); })
      .WaitFor("the edit menu", [] { return QApplication::activePopupWidget() != nullptr; })
      .Do([] {
        // 80 px under the native build's dialog manager, where its widest item, "Select All",
        // has no hint; the texts' widths in another font move it a little.
        const int width = QApplication::activePopupWidget()->width();
        EXPECT_GE(width, 72);
        EXPECT_LE(width, 90);
        Press(Qt::Key_Escape);
      })
      .WaitFor("the menu closed", [] { return QApplication::activePopupWidget() == nullptr; })
      .Do([] { Press(Qt::Key_Escape); });
  RunWinMain(steps);
}

// The platform's popup is as wide as its widest item: the check mark's column (14 px), the
// text, the arrow's column (14 px); an item with a hint has the hint in a column a character's
// width and 2 px after its text. Under the native build's dialog manager the main menu is 99 px
// wide, its "Quit" item the widest; in this font, by the same rule:
TEST(ClassicLook, TheMainMenuIsAsWideAsItsWidestItemByThePlatformsRule) {
  Scenario steps;
  Started(steps)
      .Do([] { Press(Qt::Key_M, Qt::AltModifier); })
      .WaitFor("the menu", [] { return MainMenu()->isVisible(); })
      .Do([] {
        const QFontMetrics metrics(MainMenu()->font());
        const int letters = metrics.horizontalAdvance(
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        const int character = (letters / 26 + 1) / 2;
        const int quit = 14 + metrics.horizontalAdvance(QStringLiteral("Quit")) + character + 2 +
                         metrics.horizontalAdvance(QStringLiteral("ALT+F4")) + 14;
        const int about = 14 + metrics.horizontalAdvance(QStringLiteral("About...")) + 14;
        EXPECT_EQ(MainMenu()->width(), 3 + std::max(quit, about) + 3);
        EXPECT_GE(MainMenu()->width(), 90);
        EXPECT_LE(MainMenu()->width(), 110);
        Press(Qt::Key_Escape);
        Press(Qt::Key_Escape);
      })
      .WaitFor("the menu closed", [] { return !MainMenu()->isVisible(); })
      .Do([] { Press(Qt::Key_Escape); });
  RunWinMain(steps);
}

// The entry's text, and so its selection, starts a pixel and half the font's average character
// width inside the 2-pixel sunken edge, as the platform's entry in an outline font.
TEST(ClassicLook, TheEntrysTextStartsAPixelAndHalfACharacterIn) {
  Scenario steps;
  Started(steps)
      .WaitFor("the prompt shown selected",
               [] { return PaintedSelectionWidth(MainWindow(), IDC_VIN) > 0; })
      .Do([] {
        const QFontMetrics metrics(WidgetOf(MainWindow(), IDC_VIN)->font());
        const int letters = metrics.horizontalAdvance(
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        const int average = (letters / 26 + 1) / 2;
        EXPECT_EQ(PaintedSelectionColumns(MainWindow(), IDC_VIN).first, 2 + 1 + average / 2);
        Press(Qt::Key_Escape);
      });
  RunWinMain(steps);
}

}  // namespace
