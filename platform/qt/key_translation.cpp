/*
 * Turns a Qt key event into the two values the dialog window passes to the core: a virtual-key
 * code and a set of held-modifier flags. Both functions are plain lookups that keep nothing
 * between calls.
 */
#include "key_translation.h"

namespace platform::qt {

int VirtualKeyOf(const QKeyEvent& event) {
  const int key = event.key();
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
    return key;  // the same codes
  }
  // The offset from F1 carries over: Key_F5 is 4 past Key_F1 and gives kF1 + 4.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return core::vk::kF1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace:
      return core::vk::kBack;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; the core gets Tab, with Shift told through
    // ModifiersOf.
    case Qt::Key_Backtab:
      return core::vk::kTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return core::vk::kReturn;
    case Qt::Key_Shift:
      return core::vk::kShift;
    case Qt::Key_Control:
      return core::vk::kControl;
    case Qt::Key_Alt:
      return core::vk::kMenu;
    case Qt::Key_Escape:
      return core::vk::kEscape;
    case Qt::Key_Space:
      return core::vk::kSpace;
    case Qt::Key_PageUp:
      return core::vk::kPrior;
    case Qt::Key_PageDown:
      return core::vk::kNext;
    case Qt::Key_End:
      return core::vk::kEnd;
    case Qt::Key_Home:
      return core::vk::kHome;
    case Qt::Key_Left:
      return core::vk::kLeft;
    case Qt::Key_Up:
      return core::vk::kUp;
    case Qt::Key_Right:
      return core::vk::kRight;
    case Qt::Key_Down:
      return core::vk::kDown;
    case Qt::Key_Insert:
      return core::vk::kInsert;
    case Qt::Key_Delete:
      return core::vk::kDelete;
    case Qt::Key_Menu:
      return core::vk::kApps;
    default:
      // DialogWindow::Key still passes a press with 0 on, so its text reaches the core; a release
      // with 0 is dropped.
      return 0;
  }
}

// Bits not tested here, such as the keypad's, are dropped.
core::Modifiers ModifiersOf(Qt::KeyboardModifiers modifiers) {
  core::Modifiers held = core::kNoModifier;
  if (modifiers & Qt::ShiftModifier) held |= core::kShiftHeld;
  if (modifiers & Qt::ControlModifier) held |= core::kControlHeld;
  if (modifiers & Qt::AltModifier) held |= core::kAltHeld;
  return held;
}

}  // namespace platform::qt
