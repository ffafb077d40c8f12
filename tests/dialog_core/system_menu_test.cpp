// The system menu's enabled items for the kinds of window the program has, as the platform
// shows them, and the keys that open it or close the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system_menu.h"

namespace {

using namespace platform;
using platform::core::kSystemMenu;
using platform::core::SystemMenuItemEnabled;
using platform::core::WindowKey;
using platform::core::WindowKeyOf;
namespace vk = platform::core::vk;

std::vector<std::string> EnabledItems(DWORD style, bool restorable) {
  std::vector<std::string> enabled;
  for (const core::SystemMenuItem& item : kSystemMenu) {
    if (item.text != nullptr && SystemMenuItemEnabled(item, style, restorable))
      enabled.emplace_back(item.text);
  }
  return enabled;
}

constexpr DWORD kMainWindow = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME;
constexpr DWORD kAboutBox = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
constexpr DWORD kSizable =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

TEST(SystemMenu, EnablesWhatTheWindowsStylesAllow) {
  struct Case {
    const char* window;
    DWORD style;
    std::vector<std::string> enabled;
  };
  const Case cases[] = {
      {"main window", kMainWindow, {"&Move", "Mi&nimize", "&Close\tAlt+F4"}},
      // No system menu box, and so no Close; a caption still moves.
      {"About box", kAboutBox, {"&Move"}},
      {"sizable window",
       kSizable,
       {"&Move", "&Size", "Mi&nimize", "Ma&ximize", "&Close\tAlt+F4"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EnabledItems(c.style, false), c.enabled) << c.window;
}

TEST(SystemMenu, RestoresOnlyAMinimizedOrMaximizedWindow) {
  for (const DWORD style : {kMainWindow, kAboutBox, kSizable}) {
    EXPECT_EQ(EnabledItems(style, true).front(), "&Restore") << style;
    EXPECT_NE(EnabledItems(style, false).front(), "&Restore") << style;
  }
}

TEST(SystemMenu, AltSpaceOpensItAndAltF4ClosesTheWindow) {
  constexpr core::Modifiers kShift = core::kShiftHeld, kCtrl = core::kControlHeld,
                            kAlt = core::kAltHeld;
  struct Case {
    const char* keys;
    int key;
    core::Modifiers modifiers;
    WindowKey means;
  };
  const Case cases[] = {
      {"Alt+Space", vk::kSpace, kAlt, WindowKey::kOpenSystemMenu},
      {"Alt+Shift+Space", vk::kSpace, kAlt | kShift, WindowKey::kOpenSystemMenu},
      // Ctrl+Alt is AltGr: AltGr+Space types a space.
      {"Ctrl+Alt+Space", vk::kSpace, kCtrl | kAlt, WindowKey::kNone},
      {"Ctrl+Alt+Shift+Space", vk::kSpace, kCtrl | kAlt | kShift, WindowKey::kNone},
      {"Space", vk::kSpace, 0, WindowKey::kNone},
      {"Shift+Space", vk::kSpace, kShift, WindowKey::kNone},
      {"Alt+F4", vk::kF4, kAlt, WindowKey::kClose},
      {"Alt+Shift+F4", vk::kF4, kAlt | kShift, WindowKey::kClose},
      {"Ctrl+Alt+F4", vk::kF4, kCtrl | kAlt, WindowKey::kClose},
      {"F4", vk::kF4, 0, WindowKey::kNone},
      {"Ctrl+F4", vk::kF4, kCtrl, WindowKey::kNone},
      {"Alt+F3", vk::kF1 + 2, kAlt, WindowKey::kNone},
      {"Alt alone", vk::kMenu, kAlt, WindowKey::kNone},
      {"Alt+Enter", vk::kReturn, kAlt, WindowKey::kNone},
      {"Alt+C, a mnemonic", 'C', kAlt, WindowKey::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(WindowKeyOf(c.key, c.modifiers), c.means) << c.keys;
}

}  // namespace
