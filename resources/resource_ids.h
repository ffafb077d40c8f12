// Identifiers of the program's resources, controls and menu commands. Plain defines, so that a
// resource compiler can read this header as well as the C++ code.
#pragma once

// Dialog templates.
#define IDD_MAIN 1
#define IDD_ABOUT 2

// Menus.
#define IDR_MAIN_MENU 100

// Controls of the main dialog.
#define IDC_FRAME 101
#define IDC_VIN 102
#define IDC_DECODE 103
#define IDC_VIN_LABEL 104
#define IDC_EXIT 105
#define IDC_RESULTS 106
#define IDC_LOGO 107

// Controls of the About box (its own numbers; several name other controls of the main dialog).
#define IDC_ABOUT_VERSION 101
#define IDC_ABOUT_FRAME 102
#define IDC_ABOUT_AUTHOR 104
#define IDC_ABOUT_LOGO 105
#define IDC_ABOUT_PRODUCT 106
#define IDC_ABOUT_COMMENTS 107
#define IDC_ABOUT_DATE 108

// Menu commands.
#define IDM_ABOUT 1001
#define IDM_QUIT 1009
