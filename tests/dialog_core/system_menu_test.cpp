// The system menu's enabled items for the kinds of window the program has, as the platform
// shows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system_menu.h"

namespace {

using namespace platform;
using platform::core::kSystemMenu;
using platform::core::SystemMenuItemEnabled;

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

}  // namespace
