#pragma once

class QWidget;

namespace platform {

/// Installs what screen readers read where Qt's own accessible interfaces would say the wrong
/// thing or have nothing to say: a menu item whose text carries its shortcut after a tab
/// ("&Quit\tALT+F4") reads as "Quit" with the shortcut "ALT+F4"; a plain frame (the etched
/// frame, decoration only) reads as an unnamed grouping, which readers pass over, not as a
/// window frame; a list box reads as a list of its lines. Call before any dialog is shown;
/// later calls do nothing.
void InstallAccessibleInterfaces();

/// A child of `window` that reads as the window's system menu, a focused "System" menu item, as
/// a screen reader hears it while menu mode stays on the closed system menu. It draws nothing;
/// deleting it ends what it says.
QWidget* NewSystemMenuMark(QWidget* window);

}  // namespace platform
