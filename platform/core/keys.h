#pragma once
// Keys as the platform numbers them (virtual-key codes), and the modifiers held with them.
// A backend translates its toolkit's keys into these; letters and digits are their upper-case
// ASCII codes.

namespace platform::core {

namespace vk {
inline constexpr int kBack = 0x08;
inline constexpr int kTab = 0x09;
inline constexpr int kReturn = 0x0D;
inline constexpr int kShift = 0x10;
inline constexpr int kControl = 0x11;
inline constexpr int kMenu = 0x12;  // Alt
inline constexpr int kEscape = 0x1B;
inline constexpr int kSpace = 0x20;
inline constexpr int kPrior = 0x21;  // Page Up
inline constexpr int kNext = 0x22;   // Page Down
inline constexpr int kEnd = 0x23;
inline constexpr int kHome = 0x24;
inline constexpr int kLeft = 0x25;
inline constexpr int kUp = 0x26;
inline constexpr int kRight = 0x27;
inline constexpr int kDown = 0x28;
inline constexpr int kInsert = 0x2D;
inline constexpr int kDelete = 0x2E;
inline constexpr int kApps = 0x5D;  // the context-menu key
inline constexpr int kF1 = 0x70;  // F1 to F24 follow on
inline constexpr int kF4 = kF1 + 3;
inline constexpr int kF10 = kF1 + 9;
}  // namespace vk

/// Modifier keys held with a key or a click.
enum Modifier : unsigned {
  kNoModifier = 0,
  kShiftHeld = 1,
  kControlHeld = 2,
  kAltHeld = 4,
};
using Modifiers = unsigned;

enum class MouseButton { kLeft, kRight, kMiddle };

}  // namespace platform::core
