#pragma once

namespace platform {

/// Installs what screen readers read where Qt's own accessible interfaces would say the wrong
/// thing: a menu item whose text carries its shortcut after a tab ("&Quit\tALT+F4") reads as
/// "Quit" with the shortcut "ALT+F4", and a plain frame (the etched frame, decoration only)
/// reads as an unnamed grouping, which readers pass over, not as a window frame. Call once,
/// before any dialog is shown.
void InstallAccessibleInterfaces();

}  // namespace platform
