#pragma once

namespace platform {

/// Installs what screen readers read where Qt's own accessible interfaces would say the wrong
/// thing or have nothing to say: a menu item whose text carries its shortcut after a tab
/// ("&Quit\tALT+F4") reads as "Quit" with the shortcut "ALT+F4"; a plain frame (the etched
/// frame, decoration only) reads as an unnamed grouping, which readers pass over, not as a
/// window frame; a list box reads as a list of its lines. Call before any dialog is shown;
/// later calls do nothing.
void InstallAccessibleInterfaces();

}  // namespace platform
