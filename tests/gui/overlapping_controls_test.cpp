// Controls that overlap: a click where two controls that take the mouse lie over each other
// goes to the first in template order, the top of the z-order, as the platform's hit test has
// it. The program's own windows have no such place, so a small dialog of its own is made here.
#include <gtest/gtest.h>

#include <vector>

#include "dialog_api.h"
#include "gui_helpers.h"
#include "resource_module.h"
#include "scenario.h"

namespace {

using namespace guitest;
using namespace platform;

constexpr int kOverlapping = 30, kFront = 31, kBehind = 32, kEntry = 33, kList = 34;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// Each pair overlaps by half: "Front" over "Behind", the entry over the list.
constexpr ControlTemplate kControls[] = {
    {kFront, ControlClass::kButton, "Front", kChild | BS_PUSHBUTTON, {10, 10, 60, 14}},
    {kBehind, ControlClass::kButton, "Behind", kChild | BS_PUSHBUTTON, {40, 10, 60, 14}},
    {kEntry, ControlClass::kEdit, "", kChild | WS_BORDER, {10, 40, 60, 12}, "Entry"},
    {kList, ControlClass::kListBox, "", kChild | WS_BORDER, {40, 40, 60, 40}, "List"},
};
constexpr DialogTemplate kDialogs[] = {
    {kOverlapping,
     "Overlapping",
     WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
     {0, 0, 110, 90},
     "MS Sans Serif",
     8,
     0,
     kControls},
};
const ResourceModule kModule = {kDialogs, {}, {}, nullptr};

std::vector<int> g_clicked;  // the buttons clicked, in turn

INT_PTR CALLBACK OverlappingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message != WM_COMMAND) return FALSE;
  if (LOWORD(wParam) == IDCANCEL) {
    EndDialog(dialog, 0);
  } else if (HIWORD(wParam) == BN_CLICKED) {
    g_clicked.push_back(LOWORD(wParam));
  }
  return TRUE;
}

// The part of `place` left and right of `other`, where the two overlap side by side.
QRect Outside(QRect place, QRect other) {
  const QRect shared = place.intersected(other);
  return place.left() < shared.left()
             ? QRect(place.topLeft(), QPoint(shared.left() - 1, place.bottom()))
             : QRect(QPoint(shared.right() + 1, place.top()), place.bottomRight());
}

TEST(Overlapping, AClickWhereControlsOverlapGoesToTheFirstInTemplateOrder) {
  struct Case {
    const char* where;
    int at, over;
    bool inBoth;  // the click is where `at` and `over` overlap, else on `at` alone
    int takes;    // the control that gets it
  };
  const Case cases[] = {
      {"the buttons' overlap", kFront, kBehind, true, kFront},
      {"the button behind, alone", kBehind, kFront, false, kBehind},
      {"the front button, alone", kFront, kBehind, false, kFront},
      {"the overlap of entry and list", kEntry, kList, true, kEntry},
      {"the list alone", kList, kEntry, false, kList},
  };
  Scenario steps;
  steps
      .WaitFor("the dialog, shown and active",
               [] { return TopDialog() != nullptr && WindowOf(TopDialog())->isActive(); })
      .Do([&] {
        HWND dialog = TopDialog();
        for (const Case& c : cases) {
          const QRect at = PlaceOf(dialog, c.at), over = PlaceOf(dialog, c.over);
          g_clicked.clear();
          ClickAt(dialog, (c.inBoth ? at.intersected(over) : Outside(at, over)).center());
          // The control clicked takes the focus; a button clicked says so.
          EXPECT_EQ(FocusedId(dialog), c.takes) << c.where;
          const bool button = c.takes == kFront || c.takes == kBehind;
          EXPECT_EQ(g_clicked, button ? std::vector<int>{c.takes} : std::vector<int>{}) << c.where;
        }
        Press(Qt::Key_Escape);
      });
  steps.Run([] {
    DialogBoxParamA(ModuleHandle(kModule), MAKEINTRESOURCEA(kOverlapping), nullptr, OverlappingProc,
                    0);
  });
}

}  // namespace
