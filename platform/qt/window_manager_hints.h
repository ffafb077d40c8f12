#pragma once
// What a dialog's window asks of an X window manager for its frame: the caption's buttons and
// what they do, as the dialog template's styles give them on the platform.

#include "resource_module.h"

class QWindow;

namespace platform::qt {

/// Replaces the toolkit's Motif window manager hints of `window` with those of a dialog of
/// `style`: a caption (WS_CAPTION), the system menu and a close box (WS_SYSMENU), a minimize
/// box (WS_MINIMIZEBOX) and a maximize box (WS_MAXIMIZEBOX) where the system menu is, a
/// sizing border (WS_THICKFRAME); the close command always while `enabled`. A disabled window
/// (the owner of a modal dialog) keeps its buttons but may only be moved and sized. Does
/// nothing off X. Call it before the window is mapped, where a window manager first reads the
/// hints, and again when the window is enabled or disabled.
void AskForCaptionButtons(QWindow& window, DWORD style, bool enabled);

}  // namespace platform::qt
