// The program's entry point and its main window.
#include <cstring>

#include "decode_vin.h"
#include "frontend.h"
#include "resource_ids.h"

namespace {

HINSTANCE g_instance = nullptr;

// The working copy of the entry: at most 24 characters and the terminator. After each decode
// it is set to blanks all through, so no character of a longer entry stays behind a shorter one.
// The entry field takes as many characters as the copy has places.
constexpr int kVinPlaces = fendral::kVinEntryPlaces;
char g_vin[kVinPlaces] = {};

void Initialise(HWND dialog) {
  EnableWindow(GetDlgItem(dialog, IDC_VIN), TRUE);
  EnableWindow(GetDlgItem(dialog, IDC_EXIT), TRUE);
  EnableWindow(GetDlgItem(dialog, IDC_DECODE), FALSE);
  EnableWindow(GetDlgItem(dialog, IDC_RESULTS), TRUE);
  SendDlgItemMessageA(dialog, IDC_VIN, EM_LIMITTEXT, kVinPlaces, 0);
}

void InsertLine(HWND dialog, const char* line) {
  SendDlgItemMessageA(dialog, IDC_RESULTS, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(line));
}

void Decode(HWND dialog) {
  GetDlgItemTextA(dialog, IDC_VIN, g_vin, kVinPlaces);
  const fendral::DecodedVehicle vehicle = fendral::DecodeVin(fendral::VinEntry(g_vin));
  // Each line goes in at the top, so the block reads from the VIN down once all are in.
  InsertLine(dialog, vehicle.sequence.c_str());
  InsertLine(dialog, vehicle.assemblyPlant.c_str());
  InsertLine(dialog, vehicle.engine.c_str());
  InsertLine(dialog, vehicle.bodyStyle.c_str());
  InsertLine(dialog, vehicle.model.c_str());
  InsertLine(dialog, vehicle.make.c_str());
  InsertLine(dialog, vehicle.modelYear.c_str());
  InsertLine(dialog, g_vin);
  SetFocus(GetDlgItem(dialog, IDC_VIN));
  std::memset(g_vin, ' ', sizeof g_vin);
}

void EntryChanged(HWND dialog) {
  const LRESULT length = SendDlgItemMessageA(dialog, IDC_VIN, EM_LINELENGTH, 0, 0);
  EnableWindow(GetDlgItem(dialog, IDC_DECODE), static_cast<BOOL>(length));
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  g_instance = instance;
  DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_MAIN), nullptr, MainDialogProc, 0);
  return 1;
}

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      Initialise(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_EXIT:
        case IDCANCEL:
          EndDialog(dialog, 0);
          break;
        case IDC_VIN:
          if (HIWORD(wParam) == EN_UPDATE) EntryChanged(dialog);
          break;
        case IDC_DECODE:
          Decode(dialog);
          break;
        case IDM_ABOUT:
          DialogBoxParamA(g_instance, MAKEINTRESOURCEA(IDD_ABOUT), dialog, AboutDialogProc, 0);
          break;
        case IDM_QUIT:
          EndDialog(dialog, 1);
          break;
        default:
          break;
      }
      return FALSE;
    default:
      return FALSE;
  }
}
