// The dialog manager's backend for a web page. The page's half (dom_backend.js) makes a DOM
// window for each dialog and an element for each control; this half hands it the core's state
// whenever the core says something changed, and hands the page's input back to the core.
//
// Calls into the page are imports of the module "web". The modal loop waits for input with
// web.next_event, which the page makes resumable with Asyncify: the wasm stack is put aside
// while the browser runs its event loop, and taken up again with the next input, so that
// DialogBoxParamA is modal on the browser's event loop and the front end runs unchanged.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "backend.h"
#include "dialog.h"
#include "keys.h"
#include "mnemonic.h"
#include "page_constants.h"
#include "resource_module.h"
#include "system_menu.h"
#include "menu_metrics.h"
#include "system_metrics.h"
#include "window_registry.h"
#include "windows1252.h"

#define WEB_IMPORT(name) extern "C" __attribute__((import_module("web"), import_name(#name)))

namespace {

using platform::core::Control;
using platform::core::ControlKind;
using platform::core::Dialog;

// Texts cross as UTF-8: a pointer and a length.
WEB_IMPORT(font_metrics) void WebFontMetrics(const char* family, int pointSize, int* metrics);
WEB_IMPORT(text_width) int WebTextWidth(const char* text, int length);
WEB_IMPORT(scroll_bar_width) int WebScrollBarWidth();
WEB_IMPORT(clipboard_text) int WebClipboardText(char* text, int capacity);
WEB_IMPORT(set_clipboard_text) void WebSetClipboardText(const char* text, int length);
WEB_IMPORT(dialog_create)
void WebDialogCreate(int dialog, int owner, const char* title, int titleLength, int width,
                     int height, unsigned style);
// Texts with a mnemonic cross as shown, with where the mnemonic stands in them (-1: none).
WEB_IMPORT(menu_popup)
void WebMenuPopup(int dialog, const char* text, int length, int underlined);
WEB_IMPORT(menu_item)
void WebMenuItem(int dialog, const char* text, int length, int underlined, int id);
// The system menu's items, each enabled or not as the window is now (`enabled`) and while it is
// minimized (`enabledMinimized`).
WEB_IMPORT(system_menu_item)
void WebSystemMenuItem(int dialog, const char* text, int length, int underlined, int command,
                       int enabled, int enabledMinimized);
WEB_IMPORT(system_menu_show) void WebSystemMenuShow(int dialog);
WEB_IMPORT(control_create)
void WebControlCreate(int dialog, int control, int kind, int id, int left, int top, int width,
                      int height, const char* name, int nameLength, unsigned style);
WEB_IMPORT(dialog_destroy) void WebDialogDestroy(int dialog);
WEB_IMPORT(dialog_show) void WebDialogShow(int dialog, int shown);
WEB_IMPORT(dialog_activate) void WebDialogActivate(int dialog);
WEB_IMPORT(dialog_enabled) void WebDialogEnabled(int dialog, int enabled);
WEB_IMPORT(control_state)
void WebControlState(int control, int enabled, int focused, int defaultBorder, int pushed,
                     const char* text, int length, int underlined);
// `margin` is the gap between the entry's edge and its text, and `scrollX` how far the text is
// scrolled past it: the page draws the text where the core clicks and scrolls it.
WEB_IMPORT(edit_state)
void WebEditState(int control, int selectionStart, int selectionEnd, int caret, int scrollX,
                  int margin, int limit);
WEB_IMPORT(list_state)
void WebListState(int control, int count, int top, int visible, int selected, int caretIndex,
                  int itemHeight, int scrollBar, int thumbTop, int thumbHeight);
WEB_IMPORT(list_line) void WebListLine(int control, int index, const char* text, int length);
/// Tells the page of a line inserted into a list (the page keeps the window's results beside it).
WEB_IMPORT(list_inserted) void WebListInserted(int control, int index, const char* text, int length);
WEB_IMPORT(focus) void WebFocus(int dialog, int control);
WEB_IMPORT(menu_mode) void WebMenuMode(int dialog, int popup);
WEB_IMPORT(context_menu_item)
void WebContextMenuItem(int control, const char* text, int length, int underlined, int command,
                        int enabled);
WEB_IMPORT(context_menu_show) void WebContextMenuShow(int control, int x, int y);
WEB_IMPORT(beep) void WebBeep();
/// The control that holds the mouse in the active dialog (a held mouse button's or Space's),
/// 0 for none: what the page's window system shows as its capture.
WEB_IMPORT(mouse_holder) void WebMouseHolder(int control);
/// Sends a timer event for `dialog` every `milliseconds` until timer_stop; a second start
/// replaces the first.
WEB_IMPORT(timer_start) void WebTimerStart(int dialog, int milliseconds);
WEB_IMPORT(timer_stop) void WebTimerStop(int dialog);
/// Waits for the page's next input and writes it into `event`; the wasm stack is suspended
/// meanwhile. `WebEventDone` says whether the core used it.
WEB_IMPORT(next_event) void WebNextEvent(void* event);
WEB_IMPORT(event_done) void WebEventDone(int used);

/// One input from the page, as dom_backend.js writes it.
struct WebEvent {
  enum Type : std::int32_t {
    kMouseDown = 1, kMouseMove, kMouseUp, kWheel, kKeyDown, kKeyUp, kClose, kMenuCommand,
    kMenuModeEnded, kContextMenuCommand, kTimer,
  };
  std::int32_t type;
  std::int32_t dialog;  // the dialog's handle; 0 for keys, which go to the active dialog
  std::int32_t x, y;
  std::int32_t button;  // a MouseButton
  std::int32_t modifiers;
  std::int32_t key;      // a virtual-key code; for wheels, notches; for menus, the command
  std::int32_t doubleClick;
  char text[32];  // UTF-8, NUL-terminated: what a key types
};

// The numbers the page must write and read as the core does, by the names the page uses: the
// page reads them from web_page_constants when it starts, so these headers stay their one home.
constexpr web::PageConstant kPageConstants[] = {
    {"event", "mouseDown", WebEvent::kMouseDown},
    {"event", "mouseMove", WebEvent::kMouseMove},
    {"event", "mouseUp", WebEvent::kMouseUp},
    {"event", "wheel", WebEvent::kWheel},
    {"event", "keyDown", WebEvent::kKeyDown},
    {"event", "keyUp", WebEvent::kKeyUp},
    {"event", "close", WebEvent::kClose},
    {"event", "menuCommand", WebEvent::kMenuCommand},
    {"event", "menuModeEnded", WebEvent::kMenuModeEnded},
    {"event", "contextMenuCommand", WebEvent::kContextMenuCommand},
    {"event", "timer", WebEvent::kTimer},
    // Where each 32-bit field of a WebEvent lies, and its text's room (less its NUL).
    {"eventField", "type", offsetof(WebEvent, type)},
    {"eventField", "dialog", offsetof(WebEvent, dialog)},
    {"eventField", "x", offsetof(WebEvent, x)},
    {"eventField", "y", offsetof(WebEvent, y)},
    {"eventField", "button", offsetof(WebEvent, button)},
    {"eventField", "modifiers", offsetof(WebEvent, modifiers)},
    {"eventField", "key", offsetof(WebEvent, key)},
    {"eventField", "doubleClick", offsetof(WebEvent, doubleClick)},
    {"eventText", "offset", offsetof(WebEvent, text)},
    {"eventText", "room", sizeof WebEvent::text - 1},
    {"modifier", "shift", platform::core::kShiftHeld},
    {"modifier", "control", platform::core::kControlHeld},
    {"modifier", "alt", platform::core::kAltHeld},
    {"button", "left", static_cast<long long>(platform::core::MouseButton::kLeft)},
    {"button", "right", static_cast<long long>(platform::core::MouseButton::kRight)},
    {"button", "middle", static_cast<long long>(platform::core::MouseButton::kMiddle)},
    {"kind", "button", static_cast<long long>(ControlKind::kPushButton)},
    {"kind", "edit", static_cast<long long>(ControlKind::kEdit)},
    {"kind", "listbox", static_cast<long long>(ControlKind::kListBox)},
    {"kind", "text", static_cast<long long>(ControlKind::kText)},
    {"kind", "etched", static_cast<long long>(ControlKind::kEtchedFrame)},
    {"kind", "icon", static_cast<long long>(ControlKind::kIcon)},
    {"style", "WS_BORDER", platform::WS_BORDER},
    {"style", "WS_SYSMENU", platform::WS_SYSMENU},
    {"style", "WS_MINIMIZEBOX", platform::WS_MINIMIZEBOX},
    // The system menu's commands that the page carries out (Size and Maximize are never enabled).
    {"systemCommand", "restore", static_cast<long long>(platform::core::SystemCommand::kRestore)},
    {"systemCommand", "move", static_cast<long long>(platform::core::SystemCommand::kMove)},
    {"systemCommand", "minimize", static_cast<long long>(platform::core::SystemCommand::kMinimize)},
    {"systemCommand", "close", static_cast<long long>(platform::core::SystemCommand::kClose)},
    // What a key means for the window (WindowKeyOf, which web_window_key answers).
    {"windowKey", "none", static_cast<long long>(platform::core::WindowKey::kNone)},
    {"windowKey", "openSystemMenu", static_cast<long long>(platform::core::WindowKey::kOpenSystemMenu)},
    {"windowKey", "close", static_cast<long long>(platform::core::WindowKey::kClose)},
    {"time", "caretBlink", platform::core::kCaretBlinkMilliseconds},
    {"menu", "frame", platform::core::kMenuFrame},
    {"menu", "checkColumn", platform::core::kMenuCheckColumn},
    {"menu", "arrowColumn", platform::core::kMenuArrowColumn},
    {"menu", "itemPadding", platform::core::kMenuItemPadding},
    {"menu", "hintGapBeyondCharacter", platform::core::kMenuHintGapBeyondCharacter},
    {"menu", "separatorHeight", platform::core::kMenuSeparatorHeight},
    // A finger's swipe on a list turns it as the wheel does, a notch at a time.
    {"list", "linesPerWheelNotch", platform::core::ListBoxModel::kLinesPerWheelNotch},
    // The entry menu's Paste, which the page answers from the system's clipboard.
    {"editCommand", "paste", static_cast<long long>(platform::core::EditCommand::kPaste)},
    // The browser's names of the keys that are neither letters nor digits (those are their
    // upper-case ASCII codes) nor F1 to F24 (which follow on from F1).
    {"key", "Backspace", platform::core::vk::kBack},
    {"key", "Tab", platform::core::vk::kTab},
    {"key", "Enter", platform::core::vk::kReturn},
    {"key", "Shift", platform::core::vk::kShift},
    {"key", "Control", platform::core::vk::kControl},
    {"key", "Alt", platform::core::vk::kMenu},
    {"key", "Escape", platform::core::vk::kEscape},
    {"key", " ", platform::core::vk::kSpace},
    {"key", "PageUp", platform::core::vk::kPrior},
    {"key", "PageDown", platform::core::vk::kNext},
    {"key", "End", platform::core::vk::kEnd},
    {"key", "Home", platform::core::vk::kHome},
    {"key", "ArrowLeft", platform::core::vk::kLeft},
    {"key", "ArrowUp", platform::core::vk::kUp},
    {"key", "ArrowRight", platform::core::vk::kRight},
    {"key", "ArrowDown", platform::core::vk::kDown},
    {"key", "Insert", platform::core::vk::kInsert},
    {"key", "Delete", platform::core::vk::kDelete},
    {"key", "ContextMenu", platform::core::vk::kApps},
    {"functionKey", "F1", platform::core::vk::kF1},
};

int HandleOf(HWND window) { return static_cast<int>(reinterpret_cast<std::uintptr_t>(window)); }
int HandleOf(Dialog& dialog) { return HandleOf(dialog.handle()); }
int HandleOf(Control& control) { return HandleOf(control.handle()); }

void SendText(std::string_view windows1252, auto&& call) {
  const std::string utf8 = platform::core::Windows1252ToUtf8(windows1252);
  call(utf8.data(), static_cast<int>(utf8.size()));
}

// A Windows-1252 character is one UTF-16 unit in the page, so the place of the mnemonic in the
// text shown is its place in the page's string too.
void SendText(const platform::core::MnemonicText& text, auto&& call) {
  SendText(text.shown, [&](const char* utf8, int length) { call(utf8, length, text.underlined); });
}

class WebBackend final : public platform::core::Backend {
 public:
  platform::core::FontMetrics DialogFont(const char* fontName, int pointSize) override {
    int metrics[2] = {};
    WebFontMetrics(fontName, pointSize, metrics);
    return {metrics[0], metrics[1]};
  }
  int ScrollBarWidth() override { return WebScrollBarWidth(); }
  int TextWidth(std::string_view windows1252) const override {
    int width = 0;
    SendText(windows1252, [&](const char* text, int length) { width = WebTextWidth(text, length); });
    return width;
  }
  std::string ClipboardText() const override {
    std::string utf8(static_cast<std::size_t>(WebClipboardText(nullptr, 0)), '\0');
    WebClipboardText(utf8.data(), static_cast<int>(utf8.size()));
    return platform::core::Utf8ToWindows1252(utf8);
  }
  void SetClipboardText(std::string_view windows1252) override {
    SendText(windows1252, WebSetClipboardText);
  }

  void CreateDialogWindow(Dialog& dialog) override {
    const int handle = HandleOf(dialog);
    const platform::DialogTemplate& t = dialog.Template();
    SendText(t.title, [&](const char* text, int length) {
      WebDialogCreate(handle, dialog.Owner() ? HandleOf(*dialog.Owner()) : 0, text, length,
                      dialog.ClientSize().width, dialog.ClientSize().height, t.style);
    });
    if (const platform::MenuTemplate* menu = dialog.Menu()) {
      for (const platform::MenuItemTemplate& popup : menu->items) {
        SendText(platform::core::ParseMnemonic(popup.text),
                 [&](const char* text, int length, int underlined) {
                   WebMenuPopup(handle, text, length, underlined);
                 });
        for (const platform::MenuItemTemplate& item : popup.items) {
          SendText(platform::core::ParseMnemonic(item.text),
                   [&](const char* text, int length, int underlined) {
                     WebMenuItem(handle, text, platform::IsSeparator(item) ? 0 : length,
                                 underlined, item.id);
                   });
        }
      }
    }
    for (const platform::core::SystemMenuItem& item : platform::core::kSystemMenu) {
      SendText(platform::core::ParseMnemonic(item.text ? item.text : ""),
               [&](const char* text, int length, int underlined) {
                 WebSystemMenuItem(handle, text, item.text ? length : 0, underlined,
                                   static_cast<int>(item.command),
                                   platform::core::SystemMenuItemEnabled(item, t.style, false),
                                   platform::core::SystemMenuItemEnabled(item, t.style, true));
               });
    }
    for (const auto& control : dialog.Controls()) {
      const platform::core::Rect r = control->Rectangle();
      const platform::ControlTemplate& c = control->Template();
      SendText(c.accessibleName ? c.accessibleName : "", [&](const char* name, int length) {
        WebControlCreate(handle, HandleOf(*control), static_cast<int>(control->Kind()), c.id,
                         r.left, r.top, r.Width(), r.Height(), name, length, c.style);
      });
      ControlChanged(*control);
    }
  }
  void DestroyDialogWindow(Dialog& dialog) override { WebDialogDestroy(HandleOf(dialog)); }
  void ShowDialogWindow(Dialog& dialog) override {
    WebDialogShow(HandleOf(dialog), 1);
    FocusChanged(dialog, nullptr, dialog.Focus());
  }
  void HideDialogWindow(Dialog& dialog) override { WebDialogShow(HandleOf(dialog), 0); }
  void ActivateDialogWindow(Dialog& dialog) override { WebDialogActivate(HandleOf(dialog)); }
  void DialogEnabledChanged(Dialog& dialog) override {
    WebDialogEnabled(HandleOf(dialog), dialog.Enabled() ? 1 : 0);
  }

  void ControlChanged(Control& control) override {
    const int handle = HandleOf(control);
    SendText(control.Shown(), [&](const char* text, int length, int underlined) {
      WebControlState(handle, control.Enabled(), control.HasFocus(), control.ShowsDefaultBorder(),
                      control.Pushed(), text, length, underlined);
    });
    if (const platform::core::EditModel* edit = control.Edit()) {
      WebEditState(handle, static_cast<int>(edit->SelectionStart()),
                   static_cast<int>(edit->SelectionEnd()), static_cast<int>(edit->Caret()),
                   edit->ScrollX(), control.dialog().EditMargin(),
                   static_cast<int>(edit->Limit()));
    }
    if (const platform::core::ListBoxModel* list = control.List()) {
      const int top = list->TopIndex();
      const int visible = list->VisibleLines();
      const bool bar = list->ScrollBarShown();
      const platform::core::Rect thumb = bar ? list->ThumbRect() : platform::core::Rect{};
      WebListState(handle, list->Count(), top, visible, list->Selected(), list->CaretIndex(),
                   list->ItemHeight(), bar, thumb.top, thumb.Height());
      for (int i = top; i < list->Count() && i < top + visible; ++i) {
        SendText(list->Line(i), [&](const char* text, int length) { WebListLine(handle, i, text, length); });
      }
    }
  }
  // The visible lines come with ControlChanged; the page hears of every line inserted.
  void LinesInserted(Control& control, int index, int count) override {
    const platform::core::ListBoxModel* list = control.List();
    if (list == nullptr) return;
    const int handle = HandleOf(control);
    for (int i = index; i < index + count; ++i) {
      SendText(list->Line(i), [&](const char* text, int length) { WebListInserted(handle, i, text, length); });
    }
  }
  void FocusChanged(Dialog& dialog, Control* from, Control* to) override {
    if (from != nullptr) ControlChanged(*from);
    if (to != nullptr) ControlChanged(*to);
    WebFocus(HandleOf(dialog), to != nullptr ? HandleOf(*to) : 0);
  }

  void EnterMenuMode(Dialog& dialog, int popup) override { WebMenuMode(HandleOf(dialog), popup); }
  void ShowContextMenu(Control& control, platform::core::Point at,
                       std::span<const platform::core::PopupItem> items) override {
    for (const platform::core::PopupItem& item : items) {
      SendText(platform::core::ParseMnemonic(item.text ? item.text : ""),
               [&](const char* text, int length, int underlined) {
                 WebContextMenuItem(HandleOf(control), text, item.text ? length : 0, underlined,
                                    item.command, item.enabled);
               });
    }
    WebContextMenuShow(HandleOf(control), at.x, at.y);
  }
  void ShowSystemMenu(Dialog& dialog) override { WebSystemMenuShow(HandleOf(dialog)); }
  void Beep() override { WebBeep(); }
  // The timer comes as input, so that the modal loop that waits for input runs it.
  void StartTimer(Dialog& dialog, int milliseconds) override {
    WebTimerStart(HandleOf(dialog), milliseconds);
  }
  void StopTimer(Dialog& dialog) override { WebTimerStop(HandleOf(dialog)); }

  void RunModalLoop(Dialog& dialog) override {
    while (!dialog.Ended()) {
      WebEvent event{};
      WebNextEvent(&event);
      WebEventDone(Dispatch(event));
      const Dialog* active = platform::core::ActiveDialog();
      Control* holder = active != nullptr ? active->MouseHolder() : nullptr;
      WebMouseHolder(holder != nullptr ? HandleOf(*holder) : 0);
    }
  }
  void EndModalLoop(Dialog&) override {}  // the loop looks at Ended() after each input

 private:
  static bool Dispatch(const WebEvent& event) {
    Dialog* dialog = platform::core::ActiveDialog();
    if (event.dialog != 0) {
      dialog = platform::core::LiveDialog(
          reinterpret_cast<HWND>(static_cast<std::uintptr_t>(event.dialog)));
    }
    if (dialog == nullptr) return false;
    const platform::core::Point at{event.x, event.y};
    const auto button = static_cast<platform::core::MouseButton>(event.button);
    const auto modifiers = static_cast<platform::core::Modifiers>(event.modifiers);
    switch (event.type) {
      case WebEvent::kMouseDown: dialog->MouseDown(at, button, modifiers, event.doubleClick != 0); break;
      case WebEvent::kMouseMove: dialog->MouseMove(at); break;
      case WebEvent::kMouseUp: dialog->MouseUp(at, button); break;
      case WebEvent::kWheel: dialog->Wheel(at, event.key); break;
      case WebEvent::kKeyDown: return dialog->KeyDown(event.key, modifiers, event.text);
      case WebEvent::kKeyUp: dialog->KeyUp(event.key, modifiers); break;
      case WebEvent::kClose: dialog->CloseCommand(); break;
      case WebEvent::kMenuCommand: dialog->MenuCommand(event.key); break;
      case WebEvent::kMenuModeEnded:
        if (dialog->InMenuMode()) dialog->MenuModeEnded();
        break;
      case WebEvent::kContextMenuCommand: dialog->ContextMenuCommand(event.key); break;
      case WebEvent::kTimer: dialog->Timer(); break;
      default: return false;
    }
    return true;
  }
};

// Where Asyncify keeps the suspended stack: two words (where it has got to, where it ends)
// and the room after them.
struct AsyncifyData {
  std::uint32_t at;
  std::uint32_t end;
  alignas(16) char stack[64 * 1024];
} g_asyncify;

}  // namespace

namespace platform::core {

Backend& TheBackend() {
  static WebBackend backend;
  return backend;
}

}  // namespace platform::core

extern "C" {

/// The numbers the page shares with the core (kPageConstants), as JSON, NUL-terminated.
__attribute__((export_name("web_page_constants"))) const char* WebPageConstants() {
  return web::kPageConstantsJson<kPageConstants>.data();
}

/// What `key` (a virtual-key code) with `modifiers` means for the window itself (a
/// WindowKey): the page asks while one of its menus has the keys, where the core does not see
/// them.
__attribute__((export_name("web_window_key"))) int WebWindowKey(int key, int modifiers) {
  return static_cast<int>(
      platform::core::WindowKeyOf(key, static_cast<platform::core::Modifiers>(modifiers)));
}

/// The room for the suspended stack, set up for a fresh start.
__attribute__((export_name("web_asyncify_data"))) void* WebAsyncifyData() {
  g_asyncify.at = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(g_asyncify.stack));
  g_asyncify.end = g_asyncify.at + sizeof g_asyncify.stack;
  return &g_asyncify;
}

/// The program's start, as the platform's run time makes it: WinMain with the module's handle,
/// no previous instance, an empty command line and SW_SHOWDEFAULT. Returns the exit status.
__attribute__((export_name("web_main"))) int WebMain() {
  static char commandLine[] = "";
  return WinMain(platform::ModuleHandle(platform::kProgramResources), nullptr, commandLine,
                 SW_SHOWDEFAULT);
}

}  // extern "C"
