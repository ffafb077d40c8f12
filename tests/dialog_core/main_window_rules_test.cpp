// The dialog manager's rules on the program's own main window and About box, with the real
// dialog procedures and a backend that shows nothing: hit testing, geometry, the focus, the
// dialog keys, the default push button, menu mode and the modal About box.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dialog_units.h"
#include "fake_backend.h"
#include "frontend.h"
#include "resource_ids.h"

namespace coretest {
namespace {

constexpr int kShift = kShiftHeld, kCtrl = kControlHeld, kAlt = kAltHeld;

HINSTANCE Program() { return platform::ModuleHandle(platform::kProgramResources); }

// Runs the main dialog with `script` inside its loop (and `more` inside nested ones); gives
// back the end code.
INT_PTR RunMain(std::function<void(Dialog&)> script,
                std::vector<std::function<void(Dialog&)>> more = {}) {
  Fake() = FakeBackend();
  Fake().loops.push_back(std::move(script));
  for (auto& step : more) Fake().loops.push_back(std::move(step));
  return DialogBoxParamA(Program(), MAKEINTRESOURCEA(IDD_MAIN), nullptr, MainDialogProc, 0);
}

Control& Item(Dialog& dialog, int id) { return *dialog.ControlById(id); }
int FocusId(const Dialog& dialog) { return dialog.Focus() ? dialog.Focus()->Id() : 0; }
std::string EntryText(Dialog& d) { return Item(d, IDC_VIN).Text(); }
std::string Selected(Dialog& d) {
  const EditModel& edit = *Item(d, IDC_VIN).Edit();
  return edit.Text().substr(edit.SelectionStart(), edit.SelectionEnd() - edit.SelectionStart());
}
int LineCount(Dialog& d) { return Item(d, IDC_RESULTS).List()->Count(); }

void Key(Dialog& d, int key, Modifiers modifiers = 0, std::string_view text = {}) {
  d.KeyDown(key, modifiers, text);
  d.KeyUp(key, modifiers);
}
void Type(Dialog& d, std::string_view text) {
  for (const char c : text) {
    const char upper = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    d.KeyDown(upper, 0, std::string(1, c));
    d.KeyUp(upper, 0);
  }
}
// A click of the left button at `p`, in the dialog's client coordinates.
void ClickAt(Dialog& d, Point p) {
  d.MouseDown(p, MouseButton::kLeft, 0);
  d.MouseUp(p, MouseButton::kLeft);
}
Point CentreOf(Dialog& d, int id) { return Item(d, id).Rectangle().Centre(); }

// Where a click lands: the first control in template order that takes the mouse. The frame
// (third) encloses the entry and both buttons but, a static control, lets their clicks
// through; so do the label and the icon.
TEST(MainWindowRules, AClickGoesToTheTopmostControlThatTakesTheMouse) {
  struct Case {
    const char* name;
    platform::DialogRect at;  // a point, in dialog units (cx, cy unused)
    int control;              // 0: no control
  };
  const Case cases[] = {
      {"the entry, inside the frame", {68, 26, 0, 0}, IDC_VIN},
      {"Decode!, inside the frame", {133, 19, 0, 0}, IDC_DECODE},
      {"Exit, inside the frame", {133, 35, 0, 0}, IDC_EXIT},
      {"the frame's empty inside", {50, 40, 0, 0}, 0},
      {"the label across the frame's edge", {50, 7, 0, 0}, 0},
      {"the icon", {10, 24, 0, 0}, 0},
      {"the list", {80, 80, 0, 0}, IDC_RESULTS},
      {"below the list", {80, 125, 0, 0}, 0},
  };
  RunMain([&](Dialog& d) {
    const DialogUnits units(d.Font());
    for (const Case& c : cases) {
      const Control* hit = d.ControlAt({units.X(c.at.x), units.Y(c.at.y)});
      EXPECT_EQ(hit ? hit->Id() : 0, c.control) << c.name;
    }
    for (const auto& control : d.Controls()) {
      if (!control->TakesMouse()) continue;
      EXPECT_EQ(d.ControlAt(control->Rectangle().Centre()), control.get())
          << "control " << control->Id() << " is covered";
    }
  });
}

// The list shows whole lines: its height in pixels for the dialog font's base units.
TEST(MainWindowRules, TheListHasIntegralHeight) {
  struct Case {
    const char* name;
    FontMetrics font;
    int height;
  };
  const Case cases[] = {
      // 72 units are 108 pixels; inside the 2-pixel edges 104, of which 8 are no whole line.
      {"6 x 12, Wine's stand-in font", {6, 12}, 100},
      // 117 pixels, 113 inside: 8 lines of 13 and 9 over.
      {"6 x 13, the platform's font at 96 DPI", {6, 13}, 108},
      {"8 x 16, a larger font", {8, 16}, 132},
  };
  for (const Case& c : cases) {
    Fake() = FakeBackend();
    Fake().font = c.font;
    Fake().loops.push_back([&](Dialog& d) {
      EXPECT_EQ(Item(d, IDC_RESULTS).Rectangle().Height(), c.height) << c.name;
      EXPECT_EQ(Item(d, IDC_RESULTS).List()->VisibleLines() * c.font.height,
                c.height - 2 * kClientEdge)
          << c.name;
    });
    DialogBoxParamA(Program(), MAKEINTRESOURCEA(IDD_MAIN), nullptr, MainDialogProc, 0);
  }
  EXPECT_EQ(IntegralListHeight(16, 2, 12), 16);  // one line or less: left as it is
  EXPECT_EQ(IntegralListHeight(40, 2, 12), 40);  // 36 inside: whole lines already
}

// What the keyboard does from the start (the entry focused, its prompt selected, "Decode!"
// disabled). Columns: what the keys are, the keys, then what follows: the focused control,
// the entry's text, its selected text, the number of list lines, the beeps, and the end code
// (-2: still open).
TEST(MainWindowRules, KeysFromTheStart) {
  struct Case {
    const char* name;
    std::function<void(Dialog&)> keys;
    int focus;
    std::string text, selected;
    int lines, beeps;
    INT_PTR end;
  };
  const Case cases[] = {
      {"nothing", [](Dialog&) {}, IDC_VIN, "ENTER VIN", "ENTER VIN", 0, 0, -2},
      {"typing replaces the selected prompt, in upper case", [](Dialog& d) { Type(d, "rm2"); },
       IDC_VIN, "RM2", "", 0, 0, -2},
      {"Enter with Decode! disabled", [](Dialog& d) { Key(d, vk::kReturn); }, IDC_VIN, "ENTER VIN",
       "ENTER VIN", 0, 0, -2},
      {"Enter once Decode! is enabled",
       [](Dialog& d) {
         Type(d, "r");
         Key(d, vk::kReturn);
       },
       IDC_VIN, "R", "", 8, 0, -2},
      {"Ctrl+Enter presses the default button too",
       [](Dialog& d) {
         Type(d, "r");
         Key(d, vk::kReturn, kCtrl);
       },
       IDC_VIN, "R", "", 8, 0, -2},
      {"Tab skips the disabled Decode!", [](Dialog& d) { Key(d, vk::kTab); }, IDC_EXIT, "ENTER VIN",
       "ENTER VIN", 0, 0, -2},
      {"Shift+Tab goes round to the list", [](Dialog& d) { Key(d, vk::kTab, kShift); }, IDC_RESULTS,
       "ENTER VIN", "ENTER VIN", 0, 0, -2},
      {"Ctrl+Tab moves the focus as Tab does", [](Dialog& d) { Key(d, vk::kTab, kCtrl); },
       IDC_EXIT, "ENTER VIN", "ENTER VIN", 0, 0, -2},
      {"Ctrl+Shift+Tab moves it as Shift+Tab does",
       [](Dialog& d) { Key(d, vk::kTab, kCtrl | kShift); }, IDC_RESULTS, "ENTER VIN",
       "ENTER VIN", 0, 0, -2},
      {"Tab all the way round selects the entry's text again",
       [](Dialog& d) {
         Type(d, "rm");
         Key(d, vk::kLeft);
         for (int i = 0; i < 4; ++i) Key(d, vk::kTab);
       },
       IDC_VIN, "RM", "RM", 0, 0, -2},
      {"Down from Exit moves in the group to the list",
       [](Dialog& d) {
         Key(d, vk::kTab);
         Key(d, vk::kDown);
       },
       IDC_RESULTS, "ENTER VIN", "ENTER VIN", 0, 0, -2},
      // As under Wine; whether the platform moves onto static controls too is not confirmed.
      {"Up from Exit lands on the label before it",
       [](Dialog& d) {
         Key(d, vk::kTab);
         Key(d, vk::kUp);
       },
       IDC_VIN_LABEL, "ENTER VIN", "ENTER VIN", 0, 0, -2},
      {"Up from Exit and Down again",
       [](Dialog& d) {
         Key(d, vk::kTab);
         Key(d, vk::kUp);
         Key(d, vk::kDown);
       },
       IDC_EXIT, "ENTER VIN", "ENTER VIN", 0, 0, -2},
      {"Alt+D types nothing", [](Dialog& d) { Key(d, 'D', kAlt, "d"); }, IDC_VIN, "ENTER VIN",
       "ENTER VIN", 0, 1, -2},
      {"Alt+X and Alt+1 type nothing",
       [](Dialog& d) {
         Key(d, 'X', kAlt, "x");
         Key(d, '1', kAlt, "1");
       },
       IDC_VIN, "ENTER VIN", "ENTER VIN", 0, 2, -2},
      {"AltGr (Ctrl+Alt) types its character",
       [](Dialog& d) { Key(d, 'E', kCtrl | kAlt, "\xE2\x82\xAC"); }, IDC_VIN, "\x80", "", 0, 0, -2},
      {"Ctrl with a letter types nothing", [](Dialog& d) { Key(d, 'B', kCtrl, "\x02"); }, IDC_VIN,
       "ENTER VIN", "ENTER VIN", 0, 0, -2},
      {"Escape", [](Dialog& d) { Key(d, vk::kEscape); }, IDC_VIN, "ENTER VIN", "ENTER VIN", 0, 0,
       0},
      {"Alt+F4, the close command", [](Dialog& d) { Key(d, vk::kF4, kAlt); }, IDC_VIN, "ENTER VIN",
       "ENTER VIN", 0, 0, 0},
      {"Enter on the focused Exit",
       [](Dialog& d) {
         Key(d, vk::kTab);
         Key(d, vk::kReturn);
       },
       IDC_EXIT, "ENTER VIN", "ENTER VIN", 0, 0, 0},
      {"Space on the focused Exit, on its release",
       [](Dialog& d) {
         Key(d, vk::kTab);
         d.KeyDown(vk::kSpace, 0, " ");
         EXPECT_FALSE(d.Ended());
         d.KeyUp(vk::kSpace, 0);
       },
       IDC_EXIT, "ENTER VIN", "ENTER VIN", 0, 0, 0},
      // A press on a button focuses it without making it the default one.
      {"a click on Exit cancelled by moving off it, then Enter decodes",
       [](Dialog& d) {
         Type(d, "r");
         d.MouseDown(CentreOf(d, IDC_EXIT), MouseButton::kLeft, 0);
         d.MouseMove({0, 0});
         d.MouseUp({0, 0}, MouseButton::kLeft);
         EXPECT_EQ(FocusId(d), IDC_EXIT);
         Key(d, vk::kReturn);
       },
       IDC_VIN, "R", "", 8, 0, -2},
      {"Exit focused by Tab takes Enter", [](Dialog& d) {
         Type(d, "r");
         Key(d, vk::kTab);
         Key(d, vk::kTab);
         Key(d, vk::kReturn);
       },
       IDC_EXIT, "R", "", 0, 0, 0},
      // A button held by Space keeps the mouse until Space comes up.
      {"Space held on Decode!, a click on Exit does nothing, nor the release of Space",
       [](Dialog& d) {
         Type(d, "r");
         Key(d, vk::kTab);
         d.KeyDown(vk::kSpace, 0, " ");
         EXPECT_EQ(d.MouseHolder(), &Item(d, IDC_DECODE));
         ClickAt(d, CentreOf(d, IDC_EXIT));
         EXPECT_FALSE(Item(d, IDC_DECODE).Pushed());
         EXPECT_EQ(d.MouseHolder(), nullptr);
         d.KeyUp(vk::kSpace, 0);
       },
       IDC_DECODE, "R", "", 0, 0, -2},
      {"Space held on Decode!, a click on Decode! decodes once",
       [](Dialog& d) {
         Type(d, "r");
         Key(d, vk::kTab);
         d.KeyDown(vk::kSpace, 0, " ");
         ClickAt(d, CentreOf(d, IDC_DECODE));
         d.KeyUp(vk::kSpace, 0);
       },
       IDC_VIN, "R", "", 8, 0, -2},
      {"Space held on Decode!, the mouse moving about leaves it pushed",
       [](Dialog& d) {
         Type(d, "r");
         Key(d, vk::kTab);
         d.KeyDown(vk::kSpace, 0, " ");
         d.MouseMove(CentreOf(d, IDC_EXIT));
         EXPECT_TRUE(Item(d, IDC_DECODE).Pushed());
         d.KeyUp(vk::kSpace, 0);
       },
       IDC_VIN, "R", "", 8, 0, -2},
  };
  for (const Case& c : cases) {
    Dialog* seen = nullptr;
    const INT_PTR end = RunMain([&](Dialog& d) {
      seen = &d;
      c.keys(d);
      EXPECT_EQ(FocusId(d), c.focus) << c.name;
      EXPECT_EQ(EntryText(d), c.text) << c.name;
      EXPECT_EQ(Selected(d), c.selected) << c.name;
      EXPECT_EQ(LineCount(d), c.lines) << c.name;
      EXPECT_EQ(Fake().beeps, c.beeps) << c.name;
    });
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(end, c.end) << c.name;
  }
}

// The default border: on a focused push button, else on "Decode!", enabled or not.
TEST(MainWindowRules, TheDefaultBorderMovesToAFocusedPushButtonAndBack) {
  struct Case {
    const char* name;
    std::function<void(Dialog&)> keys;
    bool decodeBorder, exitBorder;
  };
  const Case cases[] = {
      {"the entry focused, Decode! disabled", [](Dialog&) {}, true, false},
      {"Exit focused", [](Dialog& d) { Key(d, vk::kTab); }, false, true},
      {"the list focused after Exit",
       [](Dialog& d) {
         Key(d, vk::kTab);
         Key(d, vk::kTab);
       },
       true, false},
      {"Decode! focused",
       [](Dialog& d) {
         Type(d, "r");
         Key(d, vk::kTab);
       },
       true, false},
      {"Exit focused by a press of the mouse keeps it on Decode!",
       [](Dialog& d) { d.MouseDown(CentreOf(d, IDC_EXIT), MouseButton::kLeft, 0); }, true, false},
      {"Exit focused by the program keeps it on Decode!",
       [](Dialog& d) { SetFocus(GetDlgItem(d.handle(), IDC_EXIT)); }, true, false},
      {"back to the entry by a click",
       [](Dialog& d) {
         Key(d, vk::kTab);
         ClickAt(d, CentreOf(d, IDC_VIN));
       },
       true, false},
  };
  for (const Case& c : cases) {
    RunMain([&](Dialog& d) {
      c.keys(d);
      EXPECT_EQ(Item(d, IDC_DECODE).ShowsDefaultBorder(), c.decodeBorder) << c.name;
      EXPECT_EQ(Item(d, IDC_EXIT).ShowsDefaultBorder(), c.exitBorder) << c.name;
    });
  }
}

TEST(MainWindowRules, TheMouseFocusesAndPressesWhatItClicks) {
  RunMain([](Dialog& d) {
    const Rect entry = Item(d, IDC_VIN).ClientRect();
    // A click into the entry places the caret between characters (6 pixels each here, the
    // text a pixel in).
    ClickAt(d, {entry.left + 1 + 3 * FakeBackend::kCharacterWidth + 1, entry.Centre().y});
    EXPECT_EQ(FocusId(d), IDC_VIN);
    EXPECT_EQ(Item(d, IDC_VIN).Edit()->Caret(), 3u);
    EXPECT_EQ(Selected(d), "");
    Type(d, "x");
    EXPECT_EQ(EntryText(d), "ENTXER VIN");
    // Decode! takes the focus, decodes on the release, and the front end gives the focus back.
    d.MouseDown(CentreOf(d, IDC_DECODE), MouseButton::kLeft, 0);
    EXPECT_EQ(FocusId(d), IDC_DECODE);
    EXPECT_EQ(LineCount(d), 0);
    d.MouseUp(CentreOf(d, IDC_DECODE), MouseButton::kLeft);
    EXPECT_EQ(LineCount(d), 8);
    EXPECT_EQ(FocusId(d), IDC_VIN);
    EXPECT_EQ(Item(d, IDC_VIN).Edit()->Caret(), 4u);  // the selection as it was
    // A press released off the button does nothing.
    d.MouseDown(CentreOf(d, IDC_DECODE), MouseButton::kLeft, 0);
    d.MouseMove({0, 0});
    EXPECT_FALSE(Item(d, IDC_DECODE).Pushed());
    d.MouseUp({0, 0}, MouseButton::kLeft);
    EXPECT_EQ(LineCount(d), 8);
    // A click on a disabled button, or on the frame, changes nothing.
    Key(d, vk::kHome);
    Key(d, vk::kEnd, kShift);
    Key(d, vk::kBack);
    ClickAt(d, CentreOf(d, IDC_VIN));
    ClickAt(d, CentreOf(d, IDC_DECODE));
    EXPECT_EQ(FocusId(d), IDC_VIN);
    ClickAt(d, CentreOf(d, IDC_EXIT));
  });
}

// The wheel turns the list it is over, and nothing elsewhere: not the list with the focus.
TEST(MainWindowRules, TheWheelTurnsOnlyTheListUnderThePointer) {
  struct Case {
    const char* name;
    int over;
    int top;
  };
  const Case cases[] = {
      {"over the list", IDC_RESULTS, 3},   {"over the entry", IDC_VIN, 0},
      {"over the label", IDC_VIN_LABEL, 0}, {"over Exit", IDC_EXIT, 0},
      {"over the icon", IDC_LOGO, 0},
  };
  for (const Case& c : cases) {
    RunMain([&](Dialog& d) {
      for (int i = 0; i < 3; ++i) {
        Type(d, "r");
        Key(d, vk::kReturn);
      }
      Key(d, vk::kTab, kShift);
      EXPECT_EQ(FocusId(d), IDC_RESULTS);
      d.Wheel(CentreOf(d, c.over), -1);
      EXPECT_EQ(Item(d, IDC_RESULTS).List()->TopIndex(), c.top) << c.name;
    });
  }
}

TEST(MainWindowRules, RightClickInTheEntryOffersTheEditMenu) {
  RunMain([](Dialog& d) {
    Key(d, vk::kTab);
    d.MouseDown(CentreOf(d, IDC_VIN), MouseButton::kRight, 0);
    EXPECT_EQ(FocusId(d), IDC_VIN);  // it takes the focus at the press, the selection kept
    EXPECT_EQ(Selected(d), "ENTER VIN");
    EXPECT_TRUE(Fake().contextMenu.empty());  // the menu comes at the release
    d.MouseUp(CentreOf(d, IDC_VIN), MouseButton::kRight);
    const std::vector<std::string> items = {"&Undo",  "-",       "Cu&t", "&Copy",
                                            "&Paste", "&Delete", "-",    "Select &All"};
    EXPECT_EQ(Fake().contextMenu, items);
    // Nothing to undo, nothing on the clipboard, everything selected already.
    EXPECT_EQ(Fake().contextMenuEnabled,
              std::vector<bool>({false, false, true, true, false, true, false, false}));
    d.ContextMenuCommand(static_cast<int>(EditCommand::kCut));
    EXPECT_EQ(EntryText(d), "");
    EXPECT_EQ(Fake().clipboard, "ENTER VIN");
    EXPECT_FALSE(Item(d, IDC_DECODE).Enabled());  // the change was announced
    // Released off the entry, the press shows no menu.
    Fake().contextMenu.clear();
    d.MouseDown(CentreOf(d, IDC_VIN), MouseButton::kRight, 0);
    d.MouseUp(CentreOf(d, IDC_EXIT), MouseButton::kRight);
    EXPECT_TRUE(Fake().contextMenu.empty());
    d.MouseDown(CentreOf(d, IDC_VIN), MouseButton::kRight, 0);
    d.MouseUp(CentreOf(d, IDC_VIN), MouseButton::kRight);
    d.ContextMenuCommand(static_cast<int>(EditCommand::kPaste));
    EXPECT_EQ(EntryText(d), "ENTER VIN");
    EXPECT_TRUE(Item(d, IDC_DECODE).Enabled());
  });
}

// Menu mode from the keyboard, and the entry's selection when it ends.
TEST(MainWindowRules, MenuModeKeepsTheEntrysSelection) {
  struct Case {
    const char* name;
    std::function<void(Dialog&)> keys;
    std::vector<int> menuModes;
  };
  const Case cases[] = {
      {"Alt+M opens the popup", [](Dialog& d) { Key(d, 'M', kAlt, "m"); }, {0}},
      {"Alt alone highlights the bar", [](Dialog& d) { Key(d, vk::kMenu, kAlt); }, {-1}},
      {"F10 highlights the bar", [](Dialog& d) { Key(d, vk::kF10); }, {-1}},
      {"Alt with a key between is no menu mode",
       [](Dialog& d) {
         d.KeyDown(vk::kMenu, kAlt);
         d.KeyDown(vk::kShift, kAlt | kShift);
         d.KeyUp(vk::kMenu, kShift);
       },
       {}},
  };
  for (const Case& c : cases) {
    RunMain([&](Dialog& d) {
      c.keys(d);
      EXPECT_EQ(Fake().menuModes, c.menuModes) << c.name;
      EXPECT_EQ(d.InMenuMode(), !c.menuModes.empty()) << c.name;
      // Keys go to the menu meanwhile, not to the entry.
      if (d.InMenuMode()) {
        EXPECT_FALSE(d.KeyDown('Q', 0, "q")) << c.name;
      }
      d.MenuModeEnded();
      EXPECT_EQ(FocusId(d), IDC_VIN) << c.name;
      EXPECT_EQ(Selected(d), "ENTER VIN") << c.name;
      Type(d, "x");
      EXPECT_EQ(EntryText(d), "X") << c.name;
    });
  }
}

// Alt+Space, with Shift or without, asks for the window's system menu and types nothing; the
// About box has no system menu, and there the keys neither open one nor press OK.
TEST(MainWindowRules, AltSpaceOpensTheSystemMenuWhereTheWindowHasOne) {
  Dialog* main = nullptr;
  RunMain(
      [&](Dialog& d) {
        main = &d;
        Key(d, vk::kSpace, kAlt, " ");
        Key(d, vk::kSpace, kAlt | kShift, " ");
        EXPECT_EQ(Fake().systemMenus, std::vector<Dialog*>({&d, &d}));
        EXPECT_EQ(EntryText(d), "ENTER VIN");
        EXPECT_EQ(Fake().beeps, 0);
        d.MenuCommand(IDM_ABOUT);
        Key(d, vk::kEscape);
      },
      {[&](Dialog& about) {
        Key(about, vk::kSpace, kAlt, " ");
        Key(about, vk::kSpace, kAlt | kShift, " ");
        EXPECT_EQ(Fake().systemMenus, std::vector<Dialog*>({main, main}));
        EXPECT_FALSE(about.Ended());
        Key(about, vk::kReturn);
      }});
}

// The About box is modal: the main window takes no input meanwhile, a click on it brings the
// About box forward, and afterwards the main window is as it was, its selection included.
TEST(MainWindowRules, TheAboutBoxIsModalAndLeavesTheWindowAsItWas) {
  Dialog* main = nullptr;
  Fake() = FakeBackend();
  Fake().loops.push_back([&](Dialog& d) {
    main = &d;
    Type(d, "rm");
    Key(d, vk::kLeft, kShift);  // "M" selected, the caret before it
    d.MenuCommand(IDM_ABOUT);
    EXPECT_TRUE(d.Enabled());
    EXPECT_EQ(FocusId(d), IDC_VIN);
    EXPECT_EQ(Selected(d), "M");
    Key(d, vk::kTab);
    EXPECT_EQ(FocusId(d), IDC_DECODE);
    d.MenuCommand(IDM_ABOUT);
    EXPECT_EQ(LineCount(d), 0);
    Key(d, vk::kEscape);
  });
  Fake().loops.push_back([&](Dialog& about) {
    EXPECT_FALSE(main->Enabled());
    EXPECT_TRUE(about.IsActive());
    EXPECT_FALSE(main->IsActive());
    // No control is a tab stop: the first that can take the focus has it.
    EXPECT_EQ(FocusId(about), IDOK);
    EXPECT_TRUE(Item(about, IDOK).ShowsDefaultBorder());
    ClickAt(*main, CentreOf(*main, IDC_EXIT));
    EXPECT_EQ(Fake().activated, std::vector<Dialog*>({&about}));
    // A key that reaches the owner (its window made active by the window manager) is the
    // modal box's, which is made active again.
    Key(*main, vk::kEscape);
    EXPECT_EQ(Fake().activated, std::vector<Dialog*>({&about, &about}));
    EXPECT_FALSE(main->Ended());
    EXPECT_FALSE(about.Ended());
    // Escape, Alt+F4 and Tab leave it open; Space presses OK.
    Key(about, vk::kEscape);
    Key(about, vk::kF4, kAlt);
    Key(about, vk::kTab);
    EXPECT_FALSE(about.Ended());
    EXPECT_EQ(FocusId(about), IDOK);
    Key(about, vk::kSpace, 0, " ");
    EXPECT_TRUE(about.Ended());
  });
  Fake().loops.push_back([&](Dialog& about) {
    // Enter pressed while the owner's window is active closes the About box.
    ClickAt(*main, CentreOf(*main, IDC_EXIT));
    Key(*main, vk::kReturn);
    EXPECT_TRUE(about.Ended());
    EXPECT_FALSE(main->Ended());
  });
  // WinMain keeps the instance handle that the About command opens the box from.
  EXPECT_EQ(WinMain(Program(), nullptr, const_cast<char*>(""), SW_SHOWDEFAULT), 1);
}

}  // namespace
}  // namespace coretest
