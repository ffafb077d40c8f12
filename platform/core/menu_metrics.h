// The platform's popup menus' measures, in pixels, that every backend lays its menus out by.
#pragma once

namespace platform::core {

/// The raised frame round a popup menu, each side.
inline constexpr int kMenuFrame = 3;
/// The column left of an item's text, where a check mark goes, and the one right of it, where
/// a submenu's arrow goes; both are kept whether or not an item has one.
inline constexpr int kMenuCheckColumn = 14;
inline constexpr int kMenuArrowColumn = 14;
/// Above and below an item's text, together: an item is the font's height and this.
inline constexpr int kMenuItemPadding = 4;
/// The least gap between an item's text and its shortcut, beyond a character's average width.
inline constexpr int kMenuHintGapBeyondCharacter = 2;
/// A separator's height.
inline constexpr int kMenuSeparatorHeight = 9;

}  // namespace platform::core
