#pragma once
// The dialog procedures of the program's two dialogs.

#include "dialog_api.h"

/// The main window: keeps "Decode!" enabled while the entry holds text, decodes on its
/// command, and ends on Exit, Escape, the close command (end code 0) or Quit (end code 1).
INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

/// The About box: ends through OK alone.
INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
