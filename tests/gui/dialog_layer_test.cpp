// The dialog layer itself, on small purpose-made templates: the dialog manager's keyboard
// interface, the close command, initial focus, control messages and text conversion, and how it
// answers handles and arguments that are not what they should be.
#include <gtest/gtest.h>

#include <QClipboard>
#include <utility>
#include <vector>

#include "dialog_api.h"
#include "gui_helpers.h"
#include "resource_module.h"
#include "scenario.h"
#include "win1252.h"

namespace {

using namespace platform;
using namespace guitest;

// The first value on each line is a template's identifier, the rest name its controls. The handle
// test counts on 99 and 999 staying unused here.
constexpr int kProbe = 10, kEntry = 11, kFirst = 12, kDefault = 13, kList = 14, kText = 15;
constexpr int kPlain = 20, kPlainEntry = 21;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// The entry comes first because the dialog manager gives the initial focus to the first tab stop.
// Its ES_UPPERCASE is why typed or pasted lower-case text is expected back in capitals.
constexpr ControlTemplate kProbeControls[] = {
    {kEntry, ControlClass::kEdit, "abc", kChild | WS_TABSTOP | WS_BORDER | ES_UPPERCASE,
     {4, 4, 60, 12}},
    {kFirst, ControlClass::kButton, "First", kChild | WS_TABSTOP | BS_PUSHBUTTON, {4, 20, 40, 14}},
    {kDefault, ControlClass::kButton, "Default", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON,
     {50, 20, 40, 14}},
    {kList, ControlClass::kListBox, "", kChild | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY,
     {4, 40, 90, 40}},
    {kText, ControlClass::kStatic, "Caption", kChild | SS_LEFT, {4, 84, 60, 8}},
};
// With no button in this template, Enter finds neither a focused nor a default push button.
constexpr ControlTemplate kPlainControls[] = {
    {kPlainEntry, ControlClass::kEdit, "", kChild | WS_TABSTOP, {4, 4, 60, 12}},
};
constexpr DialogTemplate kDialogs[] = {
    {kProbe, "Probe", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, {0, 0, 100, 100},
     "MS Sans Serif", 8, 0, kProbeControls},
    {kPlain, "Plain", WS_POPUP | WS_VISIBLE | WS_CAPTION, {0, 0, 70, 20}, "MS Sans Serif", 8, 0,
     kPlainControls},
};
const ResourceModule kModule = {kDialogs, {}, {}, nullptr};
HINSTANCE Module() { return ModuleHandle(kModule); }

// What the probe procedure saw and how it answers.
struct Probe {
  // Every WM_COMMAND lands here in order of arrival, the entry's EN_UPDATE as well as clicks, so a
  // test that compares the whole list also fails on an unexpected notification.
  std::vector<std::pair<int, int>> commands;  // (identifier, notification)
  INT_PTR initResult = TRUE;
  INT_PTR closeResult = FALSE;
  INT_PTR endInInit = -1;  // where not -1, EndDialog with it inside WM_INITDIALOG
  bool sawClose = false;
} g_probe;

// Commands are recorded but not acted on: IDOK or IDCANCEL leaves the dialog open, and a test can
// go on pressing keys until a step calls EndDialog.
INT_PTR CALLBACK ProbeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      if (g_probe.endInInit != -1) EndDialog(dialog, g_probe.endInInit);
      return g_probe.initResult;
    case WM_COMMAND:
      g_probe.commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_CLOSE:
      g_probe.sawClose = true;
      return g_probe.closeResult;
    default:
      return FALSE;
  }
}

// Runs dialog `id` with `steps`, ending it afterwards; returns its end code.
INT_PTR RunDialog(int id, Scenario& steps) {
  INT_PTR result = 0;
  // Queued last, so it runs after the test's own steps. The 42 coming back from DialogBoxParamA
  // shows that this call ended the dialog, since result starts at 0.
  steps.Do([] { EndDialog(TopDialog(), 42); });
  steps.Run([&] { result = DialogBoxParamA(Module(), MAKEINTRESOURCEA(id), nullptr, ProbeProc, 0); });
  return result;
}

// Resets g_probe at once, not as a step, so a test must set its own answers after this call or
// they are lost. The wait checks for a dialog before asking for its widget.
Scenario& Opened(Scenario& steps) {
  g_probe = {};
  return steps.WaitFor("the dialog", [] {
    return TopDialog() != nullptr && platform::WidgetOf(TopDialog())->isVisible();
  });
}

// The commands expected for these identifiers: Clicks({kFirst, IDCANCEL}) is {12, BN_CLICKED},
// {IDCANCEL, BN_CLICKED}. Keyboard commands compare equal too, as their notification word is 0,
// the value of BN_CLICKED.
std::vector<std::pair<int, int>> Clicks(std::initializer_list<int> ids) {
  std::vector<std::pair<int, int>> clicks;
  for (int id : ids) clicks.emplace_back(id, BN_CLICKED);
  return clicks;
}

TEST(DialogLayer, EnterEscapeAndTheFocusedPushButton) {
  Scenario steps;
  Opened(steps).Do([] {
    Press(Qt::Key_Return);                                 // the default push button
    EnableWindow(GetDlgItem(TopDialog(), kDefault), FALSE);
    Press(Qt::Key_Enter);                                  // disabled: nothing
    // Enabled again because the later Enter from the list has to reach this button.
    EnableWindow(GetDlgItem(TopDialog(), kDefault), TRUE);
    // SetFocus hands back the control that had the focus.
    EXPECT_EQ(SetFocus(GetDlgItem(TopDialog(), kFirst)), GetDlgItem(TopDialog(), kEntry));
    Press(Qt::Key_Return);                                 // the focused push button instead
    SetFocus(GetDlgItem(TopDialog(), kList));
    Press(Qt::Key_Return);                                 // a list leaves Enter to the default
    Press(Qt::Key_Escape);                                 // IDCANCEL
    // Five key presses give four commands, as the one made while the default button was disabled
    // adds none.
    EXPECT_EQ(g_probe.commands, Clicks({kDefault, kFirst, kDefault, IDCANCEL}));
  });
  EXPECT_EQ(RunDialog(kProbe, steps), 42);
}

TEST(DialogLayer, EnterWithoutADefaultPushButtonIsIdOk) {
  Scenario steps;
  Opened(steps).Do([] {
    Press(Qt::Key_Return);
    EXPECT_EQ(g_probe.commands, Clicks({IDOK}));
  });
  RunDialog(kPlain, steps);
}

TEST(DialogLayer, TheCloseCommandBecomesIdCancelUnlessTheProcedureTakesIt) {
  for (const INT_PTR closeResult : {FALSE, TRUE}) {
    Scenario steps;
    Opened(steps).Do([closeResult] {
      // Set within the step, after Opened has cleared g_probe and before close() sends WM_CLOSE.
      // FALSE lets the close go on to IDCANCEL; TRUE says the procedure has dealt with it, so no
      // command follows.
      g_probe.closeResult = closeResult;
      platform::WidgetOf(TopDialog())->close();
      EXPECT_TRUE(g_probe.sawClose);
      EXPECT_EQ(g_probe.commands, closeResult ? Clicks({}) : Clicks({IDCANCEL}));
      EXPECT_TRUE(platform::WidgetOf(TopDialog())->isVisible());  // only EndDialog ends it
    });
    RunDialog(kProbe, steps);
  }
}

TEST(DialogLayer, InitialFocusOnlyWhenInitDialogReturnsTrue) {
  for (const INT_PTR initResult : {TRUE, FALSE}) {
    Scenario steps;
    g_probe = {};
    // WM_INITDIALOG is sent before the first step runs, so the answer has to be in place before
    // the dialog is created. FALSE tells the dialog manager that the procedure placed the focus
    // itself, and the entry must then not receive it.
    g_probe.initResult = initResult;
    steps.WaitFor("the dialog", [] { return TopDialog() != nullptr; }).Do([initResult] {
      QWidget* entry = Control(TopDialog(), kEntry);
      EXPECT_EQ(QApplication::focusWidget() == entry, initResult == TRUE);
    });
    steps.Do([] { EndDialog(TopDialog(), 0); });
    steps.Run([] { DialogBoxParamA(Module(), MAKEINTRESOURCEA(kProbe), nullptr, ProbeProc, 0); });
  }
}

// No scenario runs here, so nothing could end a message loop if one started: the call has to
// return by itself with the 7 given inside WM_INITDIALOG.
TEST(DialogLayer, EndDialogDuringInitDialogReturnsWithoutALoop) {
  g_probe = {};
  g_probe.endInInit = 7;
  EXPECT_EQ(DialogBoxParamA(Module(), MAKEINTRESOURCEA(kProbe), nullptr, ProbeProc, 0), 7);
  EXPECT_TRUE(platform::OpenDialogs().empty());
}

TEST(DialogLayer, EveryChangeOfTheEntrySendsEnUpdate) {
  Scenario steps;
  Opened(steps).Do([] {
    auto* entry = Control<QLineEdit>(TopDialog(), kEntry);
    // Counts the entry's EN_UPDATE notifications so far; the loop below compares the count before
    // and after a change, so earlier ones do not matter.
    const auto updates = [] {
      int count = 0;
      for (const auto& [id, code] : g_probe.commands) count += id == kEntry && code == EN_UPDATE;
      return count;
    };
    QGuiApplication::clipboard()->setText("pasted");
    struct Change {
      const char* what;
      std::function<void()> apply;
      QString text;
    };
    // The order matters, as each change starts from the text the last one left: "X", "", "PASTED",
    // then "STED" once "PA" is cut, and undo brings "PA" back.
    const Change changes[] = {
        {"typing", [] { Type("x"); }, "X"},  // the initial text was selected, typing replaced it
        {"deleting", [] { Press(Qt::Key_Backspace); }, ""},
        {"pasting", [] { Press(Qt::Key_V, Qt::ControlModifier); }, "PASTED"},
        {"cutting", [entry] { entry->setSelection(0, 2); Press(Qt::Key_X, Qt::ControlModifier); },
         "STED"},
        {"undoing", [] { Press(Qt::Key_Z, Qt::ControlModifier); }, "PASTED"},
    };
    for (const Change& change : changes) {
      const int before = updates();
      change.apply();
      EXPECT_EQ(entry->text(), change.text) << change.what;
      EXPECT_EQ(updates(), before + 1) << change.what;
    }
  });
  RunDialog(kProbe, steps);
}

TEST(DialogLayer, EditMessagesAndText) {
  Scenario steps;
  Opened(steps).Do([] {
    HWND dialog = TopDialog();
    auto* entry = Control<QLineEdit>(dialog, kEntry);
    SendDlgItemMessageA(dialog, kEntry, EM_LIMITTEXT, 5, 0);
    entry->clear();
    Type("abcdefg");
    EXPECT_EQ(entry->text(), "ABCDE");
    EXPECT_EQ(SendDlgItemMessageA(dialog, kEntry, EM_LINELENGTH, 0, 0), 5);

    struct Read {
      QString text;
      int maxCount;
      std::string want;
    };
    // A limit of 0 lifts the limit of 5. The last text below is six UTF-16 units long, the car
    // taking two, and would otherwise lose its "ß".
    SendDlgItemMessageA(dialog, kEntry, EM_LIMITTEXT, 0, 0);
    // The count includes the closing NUL: 5 leaves room for "ABCD", 1 for the NUL alone. A
    // character outside Windows-1252 becomes one "?", even the car with its two units.
    const Read reads[] = {
        {"ABCDEFG", 5, "ABCD"},
        {"ABC", 1, ""},
        // An upper-case entry turns even text that is set into capitals; "ß" has no single one.
        {QString::fromUtf8("\u20AC\u00E9\u0416\U0001F697\u00DF"), 25, "\x80\xC9??\xDF"},
    };
    for (const Read& read : reads) {
      entry->setText(read.text);
      char buffer[25];
      // Filled with a letter so that a missing NUL shows up as trailing Zs in the text read back.
      std::memset(buffer, 'Z', sizeof buffer);
      const UINT count = GetDlgItemTextA(dialog, kEntry, buffer, read.maxCount);
      EXPECT_EQ(std::string(buffer), read.want);
      EXPECT_EQ(count, read.want.size());
    }
    // With a count of 0 there is no room even for the NUL, so the buffer must stay as it was.
    char untouched[2] = {'Z', 'Z'};
    EXPECT_EQ(GetDlgItemTextA(dialog, kEntry, untouched, 0), 0U);
    EXPECT_EQ(untouched[0], 'Z');
  });
  RunDialog(kProbe, steps);
}

TEST(DialogLayer, ListBoxInsertsAtTheIndexItIsGiven) {
  Scenario steps;
  Opened(steps).Do([] {
    HWND dialog = TopDialog();
    const auto insert = [dialog](WPARAM index, const char* text) {
      return SendDlgItemMessageA(dialog, kList, LB_INSERTSTRING, index,
                                 reinterpret_cast<LPARAM>(text));
    };
    // The list grows as "b"; "a", "b"; then -1 appends "c" at index 2. Index 9 is past the end and
    // inserts nothing, and the last call puts its text in front.
    EXPECT_EQ(insert(0, "b"), 0);
    EXPECT_EQ(insert(0, "a"), 0);
    EXPECT_EQ(insert(static_cast<WPARAM>(-1), "c"), 2);
    EXPECT_EQ(insert(9, "never"), LB_ERR);
    EXPECT_EQ(insert(0, "\x80 \xE9"), 0);
    EXPECT_EQ(guitest::Lines(Control<QListWidget>(dialog, kList)),
              QStringList({QString::fromUtf8("\u20AC \u00E9"), "a", "b", "c"}));
  });
  RunDialog(kProbe, steps);
}

TEST(DialogLayer, HandlesThatAreNoneAnswerNothing) {
  EXPECT_EQ(DialogBoxParamA(Module(), MAKEINTRESOURCEA(99), nullptr, ProbeProc, 0), -1);
  EXPECT_EQ(GetDlgItem(nullptr, kEntry), nullptr);
  EXPECT_EQ(SendDlgItemMessageA(nullptr, kEntry, EM_LINELENGTH, 0, 0), 0);
  EXPECT_EQ(EndDialog(nullptr, 0), FALSE);
  EXPECT_EQ(SetFocus(nullptr), nullptr);
  // Taken while the dialog is open and used after it has ended, when the control it named is gone.
  HWND stale = nullptr;
  Scenario steps;
  Opened(steps).Do([&] {
    stale = GetDlgItem(TopDialog(), kEntry);
    EXPECT_EQ(GetDlgItem(TopDialog(), 999), nullptr);
    EXPECT_EQ(EndDialog(stale, 0), FALSE);  // a control is no dialog
  });
  RunDialog(kProbe, steps);
  EXPECT_EQ(EnableWindow(stale, TRUE), FALSE);
  char buffer[4] = "xyz";
  EXPECT_EQ(GetDlgItemTextA(nullptr, kEntry, buffer, 4), 0U);
}

TEST(Windows1252, MapsBothWaysAndMarksWhatItCannotHold) {
  struct Case {
    QString text;
    std::string bytes;
  };
  // Each case must survive both directions. The second takes codes from 0x80 to 0x9F, where
  // Windows-1252 differs from Latin-1, and two above, where they agree; the third takes bytes with
  // no character assigned, which keep their own number.
  const Case cases[] = {
      {"VIN 123", "VIN 123"},
      {QString::fromUtf8("\u20AC\u201A\u0178\u00A0\u00FF"), "\x80\x82\x9F\xA0\xFF"},
      {QString::fromUtf8("\u0081\u008D"), "\x81\x8D"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToWindows1252(c.text), c.bytes);
    EXPECT_EQ(FromWindows1252(c.bytes), c.text);
  }
  // Checked one way only, since a "?" cannot be turned back into the character it replaced.
  EXPECT_EQ(ToWindows1252(QString::fromUtf8("\u0416\U0001F697x")), "??x");
}

}  // namespace
