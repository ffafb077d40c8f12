// The About box: it closes through OK, clicked or taken with Enter, and nothing else.
#include "frontend.h"

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          EndDialog(dialog, 1);
          break;
        default:
          break;  // Escape comes as IDCANCEL, and is ignored
      }
      return TRUE;
    default:
      return FALSE;
  }
}
