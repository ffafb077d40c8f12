// What the windows ask of the window manager: the caption's buttons that the template's styles
// give (the main window: system menu, minimize and close, no maximize; the About box, without
// WS_SYSMENU: a caption alone), and DS_CENTER's place, the whole window centred on the screen.
#include <gtest/gtest.h>

#include <QScreen>

#include "gui_helpers.h"
#include "program_steps.h"
#include "resource_ids.h"
#include "scenario.h"

namespace {

using namespace guitest;

// The caption's buttons the window asks for, as a window manager reads its hints.
struct Buttons {
  bool systemMenu, minimize, maximize, close;
  bool operator==(const Buttons&) const = default;
};

Buttons ButtonsAskedBy(HWND dialog) {
  const Qt::WindowFlags flags = WindowOf(dialog)->flags();
  EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << "the toolkit's default buttons are asked for";
  return {(flags & Qt::WindowSystemMenuHint) != 0, (flags & Qt::WindowMinimizeButtonHint) != 0,
          (flags & Qt::WindowMaximizeButtonHint) != 0, (flags & Qt::WindowCloseButtonHint) != 0};
}

// The window, frame included, stands in the middle of the screen's work area (to a pixel of
// rounding where the room left is odd).
void ExpectCentred(HWND dialog, const char* which) {
  QWindow* window = WindowOf(dialog);
  const QRect frame = window->frameGeometry();
  const QRect area = window->screen()->availableGeometry();
  EXPECT_LE(std::abs((frame.left() - area.left()) - (area.right() - frame.right())), 1) << which;
  EXPECT_LE(std::abs((frame.top() - area.top()) - (area.bottom() - frame.bottom())), 1) << which;
}

TEST(WindowFrame, EachWindowAsksForTheButtonsItsStylesGiveAndStandsCentred) {
  Scenario steps;
  Started(steps)
      .Do([] {
        EXPECT_EQ(ButtonsAskedBy(MainWindow()), (Buttons{true, true, false, true}));
        ExpectCentred(MainWindow(), "main window");
        Press(Qt::Key_M, Qt::AltModifier);
      })
      .WaitFor("the menu", [] { return MainMenu()->isVisible(); })
      .Do([] { Press(Qt::Key_A); })
      .WaitFor("the About box", [] {
        return OpenDialogCount() == 2 && QtBackend::WidgetOf(TopDialog())->isActiveWindow();
      })
      .Do([] {
        EXPECT_EQ(ButtonsAskedBy(TopDialog()), (Buttons{false, false, false, false}));
        ExpectCentred(TopDialog(), "About box");
        Press(Qt::Key_Return);
      })
      .WaitFor("the About box closed", [] { return OpenDialogCount() == 1; })
      .Do([] { Press(Qt::Key_Escape); });
  RunWinMain(steps);
}

}  // namespace
