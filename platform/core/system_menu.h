#pragma once
// A dialog's system menu (Alt+Space), as the platform's window manager shows it: its items in
// their order, what the window needs for each to be enabled, and the keys that open it or give
// its Close. Every backend shows this one table in its own popup and carries out the commands
// itself.

#include "keys.h"
#include "resource_module.h"

namespace platform::core {

enum class SystemCommand { kRestore, kMove, kSize, kMinimize, kMaximize, kClose };

struct SystemMenuItem {
  const char* text;  // with its "&" marker and, after a tab, its keys; null for the separator
  SystemCommand command;
  DWORD needs;           // every one of these styles, for the item to be enabled
  bool whileRestorable;  // enabled only while the window is minimized or maximized
};

inline constexpr SystemMenuItem kSystemMenu[] = {
    {"&Restore", SystemCommand::kRestore, 0, true},
    {"&Move", SystemCommand::kMove, WS_CAPTION, false},
    {"&Size", SystemCommand::kSize, WS_THICKFRAME, false},
    {"Mi&nimize", SystemCommand::kMinimize, WS_MINIMIZEBOX, false},
    {"Ma&ximize", SystemCommand::kMaximize, WS_MAXIMIZEBOX, false},
    {nullptr, SystemCommand::kClose, 0, false},
    {"&Close\tAlt+F4", SystemCommand::kClose, WS_SYSMENU, false},
};

/// Whether `item` is enabled in a window of `style`; `restorable`: the window is minimized or
/// maximized. The separator counts as enabled.
constexpr bool SystemMenuItemEnabled(const SystemMenuItem& item, DWORD style, bool restorable) {
  return (style & item.needs) == item.needs && (restorable || !item.whileRestorable);
}

/// What a key means for the window itself rather than for its dialog.
enum class WindowKey {
  kNone,        // the dialog's own, or nobody's
  kOpenSystemMenu,  // opens the window's system menu
  kClose,       // the window's close command, as the system menu's Close
};

/// What `key` (a virtual-key code) pressed with `modifiers` means for the window, in a menu or
/// out of one: Alt+Space opens the system menu, with Shift as without it, but not with Ctrl
/// (Ctrl+Alt is AltGr, which types a space); Alt+F4 is the close command, whatever else is held.
constexpr WindowKey WindowKeyOf(int key, Modifiers modifiers) {
  if (!(modifiers & kAltHeld)) return WindowKey::kNone;
  if (key == vk::kF4) return WindowKey::kClose;
  if (key == vk::kSpace && !(modifiers & kControlHeld)) return WindowKey::kOpenSystemMenu;
  return WindowKey::kNone;
}

}  // namespace platform::core
