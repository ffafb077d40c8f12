// The platform's calls over the core, on small purpose-made templates: what the dialog manager
// sends the procedure (Enter, Escape, the close command, EN_UPDATE), the initial focus, the
// control messages, and how it answers handles and arguments that are not what they should be.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "fake_backend.h"

namespace coretest {
namespace {

using namespace platform;

// The identifiers keep clear of IDOK (1) and IDCANCEL (2), so a recorded command shows whether a
// control or the dialog manager's own answer to Enter, Escape or the close command caused it.
constexpr int kProbe = 10, kEntry = 11, kFirst = 12, kDefault = 13, kList = 14, kText = 15,
              kNotify = 16;
constexpr int kPlain = 20, kPlainEntry = 21;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// The order counts. The entry is the first tab stop and so gets the initial focus. No tab stop
// follows the caption, so its mnemonic has to wrap round to the entry. The two statics share one
// rectangle, the one without SS_NOTIFY first, which the click test relies on.
constexpr ControlTemplate kProbeControls[] = {
    {kEntry,
     ControlClass::kEdit,
     "abc",
     kChild | WS_TABSTOP | WS_BORDER | ES_UPPERCASE | ES_AUTOHSCROLL,
     {4, 4, 60, 12}},
    {kFirst, ControlClass::kButton, "&First", kChild | WS_TABSTOP | BS_PUSHBUTTON, {4, 20, 40, 14}},
    {kDefault,
     ControlClass::kButton,
     "Default",
     kChild | WS_TABSTOP | BS_DEFPUSHBUTTON,
     {50, 20, 40, 14}},
    {kList,
     ControlClass::kListBox,
     "",
     kChild | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY,
     {4, 40, 90, 40}},
    {kText, ControlClass::kStatic, "&Caption", kChild | SS_LEFT, {4, 84, 60, 8}},
    {kNotify, ControlClass::kStatic, "Notify", kChild | SS_LEFT | SS_NOTIFY, {4, 84, 60, 8}},
};
// No push button at all, so Enter finds no default here.
constexpr ControlTemplate kPlainControls[] = {
    {kPlainEntry, ControlClass::kEdit, "", kChild | WS_TABSTOP, {4, 4, 60, 12}},
};
constexpr DialogTemplate kDialogs[] = {
    {kProbe,
     "Probe",
     WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
     {0, 0, 100, 100},
     "MS Sans Serif",
     8,
     0,
     kProbeControls},
    {kPlain,
     "Plain",
     WS_POPUP | WS_VISIBLE | WS_CAPTION,
     {0, 0, 70, 20},
     "MS Sans Serif",
     8,
     0,
     kPlainControls},
};
const ResourceModule kModule = {kDialogs, {}, {}, nullptr};
HINSTANCE Module() { return ModuleHandle(kModule); }

// What the probe procedure saw and how it answers.
struct Probe {
  // One list for all notifications, in order of arrival: EN_UPDATE from the entry lands here
  // beside the clicks.
  std::vector<std::pair<int, int>> commands;  // (identifier, notification)
  // TRUE leaves the initial focus to the dialog manager; FALSE says the procedure has seen to it.
  INT_PTR initResult = TRUE;
  // FALSE lets the close command go on to become IDCANCEL; TRUE stops it at the procedure.
  INT_PTR closeResult = FALSE;
  INT_PTR endInInit = -1;  // where not -1, EndDialog with it inside WM_INITDIALOG
  bool sawClose = false;
} g_probe;

// Only records. It never ends the dialog on a command, IDCANCEL included, so a script can send one
// input after another to the same open dialog.
INT_PTR CALLBACK ProbeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      if (g_probe.endInInit != -1) EndDialog(dialog, g_probe.endInInit);
      return g_probe.initResult;
    case WM_COMMAND:
      // The identifier is in the low word and the notification in the high one: a click on kFirst
      // is kept as (12, 0), BN_CLICKED being 0.
      g_probe.commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_CLOSE:
      g_probe.sawClose = true;
      return g_probe.closeResult;
    default:
      return FALSE;
  }
}

// Runs dialog `id` with `script` in its loop; returns its end code (-2 where the script left
// it open).
INT_PTR RunDialog(int id, std::function<void(core::Dialog&)> script, Probe probe = {}) {
  // Both globals are renewed before the call: WM_INITDIALOG reads g_probe while the dialog is
  // still being made, and a fresh backend drops the beeps, clipboard and loops of an earlier run.
  // The script must be pushed after that reset, or it would be lost with the old backend.
  g_probe = probe;
  Fake() = FakeBackend();
  Fake().loops.push_back(std::move(script));
  return DialogBoxParamA(Module(), MAKEINTRESOURCEA(id), nullptr, ProbeProc, 0);
}

// Expected commands for comparison with the whole of g_probe.commands, so one stray notification
// fails a test too. An empty list stands for no command at all.
std::vector<std::pair<int, int>> Clicks(std::initializer_list<int> ids) {
  std::vector<std::pair<int, int>> clicks;
  for (int id : ids) clicks.emplace_back(id, BN_CLICKED);
  return clicks;
}

// `key` is the key pressed and `text` the UTF-8 characters it produces. They need not match: one
// press may bring several characters, and a key such as Enter or Left is sent with none.
void Key(core::Dialog& d, int key, core::Modifiers modifiers = 0, std::string_view text = {}) {
  d.KeyDown(key, modifiers, text);
  d.KeyUp(key, modifiers);
}

TEST(DialogCalls, EnterEscapeTheFocusedPushButtonAndMnemonics) {
  RunDialog(kProbe, [](core::Dialog& d) {
    HWND dialog = d.handle();
    Key(d, core::vk::kReturn);  // the default push button
    EnableWindow(GetDlgItem(dialog, kDefault), FALSE);
    Key(d, core::vk::kReturn);  // disabled: nothing
    EnableWindow(GetDlgItem(dialog, kDefault), TRUE);
    // SetFocus hands back the control that had the focus.
    EXPECT_EQ(SetFocus(GetDlgItem(dialog, kFirst)), GetDlgItem(dialog, kEntry));
    // A push button that the program focuses is not made the default: Enter is still the
    // default push button's.
    Key(d, core::vk::kReturn);
    SetFocus(GetDlgItem(dialog, kList));
    Key(d, core::vk::kReturn);         // a list leaves Enter to the default
    Key(d, core::vk::kEscape);         // IDCANCEL
    Key(d, 'F', core::kAltHeld, "f");  // a button's mnemonic presses it
    // The mnemonic moves the focus to the button as well as pressing it.
    EXPECT_EQ(d.Focus()->Id(), kFirst);
    Key(d, 'C', core::kAltHeld, "c");    // a label's gives the next tab stop
    EXPECT_EQ(d.Focus()->Id(), kEntry);  // (round to the first)
    // The press while the default button was disabled left no entry: the three kDefault are from
    // the entry, from kFirst and from the list.
    EXPECT_EQ(g_probe.commands, Clicks({kDefault, kDefault, kDefault, IDCANCEL, kFirst}));
  });
}

TEST(DialogCalls, EnterWithoutADefaultPushButtonIsIdOk) {
  RunDialog(kPlain, [](core::Dialog& d) {
    Key(d, core::vk::kReturn);
    // IDOK is sent although no control of this dialog has that identifier.
    EXPECT_EQ(g_probe.commands, Clicks({IDOK}));
  });
}

TEST(DialogCalls, TheCloseCommandBecomesIdCancelUnlessTheProcedureTakesIt) {
  for (const INT_PTR closeResult : {FALSE, TRUE}) {
    Probe probe;
    probe.closeResult = closeResult;
    const INT_PTR end = RunDialog(
        kProbe,
        [closeResult](core::Dialog& d) {
          d.CloseCommand();
          EXPECT_TRUE(g_probe.sawClose);
          EXPECT_EQ(g_probe.commands, closeResult ? Clicks({}) : Clicks({IDCANCEL}));
        },
        probe);
    EXPECT_EQ(end, -2);  // only EndDialog ends a dialog
  }
}

TEST(DialogCalls, InitialFocusOnlyWhenInitDialogReturnsTrue) {
  for (const INT_PTR initResult : {TRUE, FALSE}) {
    Probe probe;
    probe.initResult = initResult;
    RunDialog(
        kProbe,
        [initResult](core::Dialog& d) {
          // Checked in both directions: with FALSE the focus must not be on the entry.
          EXPECT_EQ(d.Focus() == d.ControlById(kEntry), initResult == TRUE);
          // The dialog manager selected the entry's text as it gave it the focus.
          if (initResult == TRUE) {
            EXPECT_EQ(d.ControlById(kEntry)->Edit()->SelectionEnd(), 3u);
          }
        },
        probe);
  }
}

TEST(DialogCalls, EndDialogDuringInitDialogReturnsWithoutALoop) {
  Probe probe;
  // Any value but -1 would do, as -1 means no call of EndDialog.
  probe.endInInit = 7;
  bool looped = false;
  EXPECT_EQ(RunDialog(
                kProbe, [&](core::Dialog&) { looped = true; }, probe),
            7);
  EXPECT_FALSE(looped);
  EXPECT_TRUE(core::OpenDialogs().empty());
}

TEST(DialogCalls, EveryChangeOfTheEntrySendsEnUpdate) {
  RunDialog(kProbe, [](core::Dialog& d) {
    // A reference to the live model, so Text() below reads the state after each change.
    const core::EditModel& entry = *d.ControlById(kEntry)->Edit();
    const auto updates = [] {
      int count = 0;
      // Each match adds 1, the bool counting as a number.
      for (const auto& [id, code] : g_probe.commands) count += id == kEntry && code == EN_UPDATE;
      return count;
    };
    // Set inside the script, because RunDialog replaces the backend before the loop runs.
    Fake().clipboard = "pasted";
    struct Change {
      const char* what;
      std::function<void()> apply;
      std::string text;
    };
    // Each change starts from the text the one before it left, so the order is fixed: "X", then
    // empty, "PASTED", "STED" once "PA" is cut, and "PASTED" again. The control characters sent
    // with the Ctrl keys must not turn up in the text.
    const Change changes[] = {
        {"typing", [&] { Key(d, 'X', 0, "x"); }, "X"},  // the selected initial text replaced
        {"deleting", [&] { Key(d, core::vk::kBack); }, ""},
        {"pasting", [&] { Key(d, 'V', core::kControlHeld, "\x16"); }, "PASTED"},
        {"cutting",
         [&] {
           SendDlgItemMessageA(d.handle(), kEntry, EM_SETSEL, 0, 2);
           Key(d, 'X', core::kControlHeld, "\x18");
         },
         "STED"},
        {"undoing", [&] { Key(d, 'Z', core::kControlHeld, "\x1A"); }, "PASTED"},
    };
    for (const Change& change : changes) {
      const int before = updates();
      change.apply();
      EXPECT_EQ(entry.Text(), change.text) << change.what;
      // Exactly one more: typing over a selection both removes and inserts, yet is one update, and
      // EM_SETSEL before the cut adds none.
      EXPECT_EQ(updates(), before + 1) << change.what;
    }
    // A key that changes nothing sends nothing.
    const int before = updates();
    Key(d, core::vk::kLeft);
    EXPECT_EQ(updates(), before);
  });
}

TEST(DialogCalls, EditMessagesAndText) {
  RunDialog(kProbe, [](core::Dialog& d) {
    HWND dialog = d.handle();
    SendDlgItemMessageA(dialog, kEntry, EM_LIMITTEXT, 5, 0);
    // Replaces the selected "abc". Seven characters against a limit of five: the first five are
    // taken, and the single key press gives one beep, not one for each character refused.
    Key(d, 'A', 0, "abcdefg");
    EXPECT_EQ(d.ControlById(kEntry)->Text(), "ABCDE");
    EXPECT_EQ(Fake().beeps, 1);
    EXPECT_EQ(SendDlgItemMessageA(dialog, kEntry, EM_LINELENGTH, 0, 0), 5);
    // Values the selection cannot have, so an EM_GETSEL that wrote nothing would show.
    DWORD start = 9, end = 9;
    SendDlgItemMessageA(dialog, kEntry, EM_SETSEL, 1, 3);
    SendDlgItemMessageA(dialog, kEntry, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                        reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(DWORD{1}, DWORD{3}));

    struct Read {
      const char* typed;  // UTF-8, typed over everything
      int maxCount;
      std::string want;
    };
    // A limit of 0 lifts the limit of five rather than forbidding input.
    SendDlgItemMessageA(dialog, kEntry, EM_LIMITTEXT, 0, 0);
    // maxCount includes the terminating null: 5 leaves room for four characters, 1 for none. In
    // the last row the entry's upper case turns \xE9 into \xC9, while \xDF stays.
    const Read reads[] = {
        {"abcdefg", 5, "ABCD"},
        {"abc", 1, ""},
        // Each character one Windows-1252 character: an emoji is one '?', never half of one.
        {"\u20AC\u00E9\u0416\U0001F697\u00DF", 25, "\x80\xC9??\xDF"},
    };
    for (const Read& read : reads) {
      // 0 to -1 selects everything, so each row replaces the text of the row before.
      SendDlgItemMessageA(dialog, kEntry, EM_SETSEL, 0, static_cast<LPARAM>(-1));
      Key(d, 0, 0, read.typed);
      char buffer[25];
      // Filled so that a missing terminator cannot pass for a short text.
      std::memset(buffer, 'Z', sizeof buffer);
      const UINT count = GetDlgItemTextA(dialog, kEntry, buffer, read.maxCount);
      EXPECT_EQ(std::string(buffer), read.want) << read.typed;
      EXPECT_EQ(count, read.want.size()) << read.typed;
    }
    char untouched[2] = {'Z', 'Z'};
    // With no room even for the terminator, the buffer is left alone.
    EXPECT_EQ(GetDlgItemTextA(dialog, kEntry, untouched, 0), 0U);
    EXPECT_EQ(untouched[0], 'Z');
  });
}

TEST(DialogCalls, ListBoxMessages) {
  RunDialog(kProbe, [](core::Dialog& d) {
    HWND dialog = d.handle();
    const auto insert = [dialog](WPARAM index, const char* text) {
      return SendDlgItemMessageA(dialog, kList, LB_INSERTSTRING, index,
                                 reinterpret_cast<LPARAM>(text));
    };
    EXPECT_EQ(insert(0, "b"), 0);
    EXPECT_EQ(insert(0, "a"), 0);
    EXPECT_EQ(insert(static_cast<WPARAM>(-1), "c"), 2);
    // Three lines stand at this point, so index 9 is past the end; the count of 4 further down
    // shows that nothing was added.
    EXPECT_EQ(insert(9, "never"), LB_ERR);
    EXPECT_EQ(insert(0, "\x80 \xE9"), 0);
    EXPECT_EQ(SendDlgItemMessageA(dialog, kList, LB_GETCOUNT, 0, 0), 4);
    // Inserting lines selects none of them.
    EXPECT_EQ(SendDlgItemMessageA(dialog, kList, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendDlgItemMessageA(dialog, kList, LB_GETTOPINDEX, 0, 0), 0);
    // LB_GETTEXT is given no size, so the buffer must be large enough for the line and its null.
    char line[8] = {};
    EXPECT_EQ(SendDlgItemMessageA(dialog, kList, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(line)), 1);
    EXPECT_STREQ(line, "a");
    // Counted in Windows-1252 bytes: \x80, the blank and \xE9.
    EXPECT_EQ(SendDlgItemMessageA(dialog, kList, LB_GETTEXTLEN, 0, 0), 3);
    // Four lines end at index 3, so 4 is the first index out of range.
    EXPECT_EQ(SendDlgItemMessageA(dialog, kList, LB_GETTEXTLEN, 4, 0), LB_ERR);
  });
}

TEST(DialogCalls, AStaticWithSsNotifyTakesTheClickItCovers) {
  RunDialog(kProbe, [](core::Dialog& d) {
    const core::Point at = d.ControlById(kText)->Rectangle().Centre();
    EXPECT_EQ(d.ControlAt(at), d.ControlById(kNotify));  // the caption above lets it through
    // The press alone sends the command, with no release; the 0 expected below is STN_CLICKED.
    d.MouseDown(at, core::MouseButton::kLeft, 0);
    const std::vector<std::pair<int, int>> clicked = {{kNotify, 0}};
    EXPECT_EQ(g_probe.commands, clicked);
  });
}

TEST(DialogCalls, HandlesThatAreNoneAnswerNothing) {
  // The module has no dialog 99, so none is opened and no loop is needed.
  EXPECT_EQ(DialogBoxParamA(Module(), MAKEINTRESOURCEA(99), nullptr, ProbeProc, 0), -1);
  EXPECT_EQ(GetDlgItem(nullptr, kEntry), nullptr);
  EXPECT_EQ(SendDlgItemMessageA(nullptr, kEntry, EM_LINELENGTH, 0, 0), 0);
  EXPECT_EQ(EndDialog(nullptr, 0), FALSE);
  EXPECT_EQ(SetFocus(nullptr), nullptr);
  // Taken while the dialog is open and used again after it has ended, when the control behind it
  // is gone.
  HWND stale = nullptr;
  RunDialog(kProbe, [&](core::Dialog& d) {
    stale = GetDlgItem(d.handle(), kEntry);
    EXPECT_EQ(GetDlgItem(d.handle(), 999), nullptr);
    EXPECT_EQ(EndDialog(stale, 0), FALSE);  // a control is no dialog
  });
  EXPECT_EQ(EnableWindow(stale, TRUE), FALSE);
  EXPECT_EQ(SetFocus(stale), nullptr);
  // Filled beforehand: a failed read with room in the buffer still has to leave an empty text,
  // unlike a read with a maxCount of 0.
  char buffer[4] = "xyz";
  EXPECT_EQ(GetDlgItemTextA(nullptr, kEntry, buffer, 4), 0U);
  EXPECT_EQ(buffer[0], '\0');
}

}  // namespace
}  // namespace coretest
