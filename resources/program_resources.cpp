// The program's resources: the two dialog templates, the menu, the icon and the version record.
// Rows read like a resource script: identifier, class, text, styles, rectangle in dialog units.
#include "icon1_ico.h"
#include "resource_ids.h"
#include "resource_module.h"

namespace platform {
namespace {

constexpr ControlClass kButton = ControlClass::kButton;
constexpr ControlClass kEdit = ControlClass::kEdit;
constexpr ControlClass kStatic = ControlClass::kStatic;
constexpr ControlClass kListBox = ControlClass::kListBox;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// The entry scrolls sideways where an edit control would otherwise refuse characters past its
// visible width: with another font than the template was drawn for, the last characters of a
// VIN would be lost. The 25-character limit is what holds, on every build alike.
constexpr DWORD kVinScroll = ES_AUTOHSCROLL;

constexpr ControlTemplate kMainDialogControls[] = {
    {IDC_VIN, kEdit, "ENTER VIN", kChild | WS_BORDER | WS_TABSTOP | ES_UPPERCASE | kVinScroll,
     {36, 20, 64, 12}, "Enter VIN"},
    {IDC_DECODE, kButton, "Decode!", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON | BS_CENTER,
     {108, 12, 50, 14}},
    {IDC_FRAME, kStatic, "Frame2", kChild | SS_ETCHEDFRAME, {32, 8, 132, 40}},
    {IDC_VIN_LABEL, kStatic, "Enter VIN", kChild | SS_LEFT, {40, 4, 32, 8}},
    {IDC_EXIT, kButton, "Exit", kChild | WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER, {108, 28, 50, 14}},
    {IDC_RESULTS, kListBox, "ListBox1", kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY,
     {7, 52, 155, 72}, "Results"},
    {IDC_LOGO, kStatic, "ICON1", kChild | SS_ICON, {4, 16, 21, 20}, "Fendral VIN Decoder"},
};

constexpr ControlTemplate kAboutDialogControls[] = {
    {IDOK, kButton, "OK", kChild | BS_DEFPUSHBUTTON | BS_CENTER, {43, 100, 50, 14}},
    {IDC_ABOUT_VERSION, kStatic, "v2.01", kChild | SS_LEFT, {59, 40, 17, 8}},
    {IDC_ABOUT_LOGO, kStatic, "ICON1", kChild | SS_ICON, {57, 16, 21, 20}, "Fendral VIN Decoder"},
    {IDC_ABOUT_AUTHOR, kStatic, "Author: Harrowind", kChild | SS_LEFT, {35, 56, 64, 8}},
    {IDC_ABOUT_FRAME, kStatic, "Frame2", kChild | SS_ETCHEDFRAME, {11, 4, 112, 76}},
    {IDC_ABOUT_PRODUCT, kStatic, "Fendral VIN Decoder", kChild | SS_LEFT, {26, 8, 83, 8}},
    {IDC_ABOUT_COMMENTS, kStatic, "Send comments to vin@example.com", kChild | SS_LEFT,
     {3, 84, 128, 8}},
    {IDC_ABOUT_DATE, kStatic, "12/28/1998", kChild | SS_LEFT, {47, 68, 40, 8}},
};

constexpr DialogTemplate kDialogs[] = {
    {IDD_MAIN, "Fendral VIN Decoder!",
     WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_CENTER |
         DS_SETFONT | DS_ABSALIGN,
     {0, 0, 168, 127}, "MS Sans Serif", 8, IDR_MAIN_MENU, kMainDialogControls},
    {IDD_ABOUT, "About",
     WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_CENTER | DS_SETFONT | DS_3DLOOK |
         DS_ABSALIGN,
     {0, 0, 135, 119}, "MS Sans Serif", 8, 0, kAboutDialogControls},
};

// "\b" puts what follows flush right in the menu: a hint of the close keys, not an accelerator.
constexpr MenuItemTemplate kMainMenuPopup[] = {
    {"&About...", IDM_ABOUT, 0, {}},
    {"", 0, 0, {}},
    {"&Quit\bALT+F4", IDM_QUIT, MF_END, {}},
};
constexpr MenuItemTemplate kMainMenuBar[] = {
    {"&Menu", 0, MF_POPUP | MF_END, kMainMenuPopup},
};
constexpr MenuTemplate kMenus[] = {
    {IDR_MAIN_MENU, kMainMenuBar},
};

constexpr IconResource kIcons[] = {
    {"ICON1", resources::kIcon1Ico},
};

constexpr VersionString kVersionStrings[] = {
    {"CompanyName", "Fendral"},
    {"FileDescription", "Fendral VIN Decoder: decodes 1966-1974 VINs"},
    {"FileVersion", "2.01"},
    {"LegalCopyright", "Copyright (C) 1998 Harrowind"},
    {"ProductName", "Fendral VIN Decoder"},
    {"Webpage", "https://www.example.com/vin/"},
    {"EMAIL", "vin@example.com"},
};
constexpr VersionResource kVersion = {
    {5, 0, 0, 4}, {5, 0, 2, 0}, 0x0409, 0x04E4, kVersionStrings,
};

}  // namespace

const ResourceModule kProgramResources = {kDialogs, kMenus, kIcons, &kVersion};

}  // namespace platform
