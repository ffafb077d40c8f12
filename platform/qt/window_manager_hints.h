#pragma once
// What a dialog's window asks of an X window manager for its frame: the caption's buttons and
// what they do, as the dialog template's styles give them on the platform.

#include "resource_module.h"

class QWindow;

namespace platform::qt {

/// Replaces the toolkit's Motif window manager hints of `window` with those of a dialog of
/// `style`: a caption (WS_CAPTION), the system menu and a close box (WS_SYSMENU), a minimize
/// box (WS_MINIMIZEBOX) and a maximize box (WS_MAXIMIZEBOX) where the system menu is, a
/// sizing border (WS_THICKFRAME); the close command always. Does nothing off X. Call it before the window is mapped: a
/// window manager reads the hints then.
void AskForCaptionButtons(QWindow& window, DWORD style);

}  // namespace platform::qt
