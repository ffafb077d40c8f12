#pragma once
// The user-interface services the front end is written against: on Windows the platform's own
// <windows.h>; elsewhere our own dialog manager (core/, shown by the Qt backend on the desktop
// and by the DOM backend in a page), declared here with the same names, argument order, types
// and numeric values, so the front end reads and compiles the same everywhere.

#if defined(_WIN32)
#include <windows.h>
#else

#include <cstdint>

// Types.
using BOOL = int;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using CHAR = char;
using LPSTR = char*;
using LPCSTR = const char*;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using INT_PTR = std::intptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;

struct HWND__;
using HWND = HWND__*;  // a dialog or a control
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;  // a module: the resources its dialogs are built from

#define WINAPI
#define CALLBACK
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

inline constexpr BOOL FALSE = 0;
inline constexpr BOOL TRUE = 1;

constexpr WORD LOWORD(UINT_PTR value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(UINT_PTR value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
  return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16);
}
/// A resource named by number rather than by text.
#define MAKEINTRESOURCEA(id) (reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(static_cast<WORD>(id))))
inline bool IS_INTRESOURCE(LPCSTR name) {  // not constexpr: a reinterpret_cast never is
  return (reinterpret_cast<UINT_PTR>(name) >> 16) == 0;
}

// Window messages.
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;

// Edit control messages and notifications.
inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_LINELENGTH = 0x00C1;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr WORD EN_CHANGE = 0x0300;
inline constexpr WORD EN_UPDATE = 0x0400;

// List box messages and results.
inline constexpr UINT LB_INSERTSTRING = 0x0181;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETTEXT = 0x0189;
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_GETTOPINDEX = 0x018E;
inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;
inline constexpr LRESULT LB_ERR = -1;

// Button notifications.
inline constexpr WORD BN_CLICKED = 0;

// Standard command identifiers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Show commands.
inline constexpr int SW_SHOWDEFAULT = 10;

/// Creates the dialog `templateName` of `instance` with its controls, sends it WM_INITDIALOG
/// with `initParam`, and runs a modal loop (with `owner`, if any, taking no input) until
/// EndDialog is called for it; then destroys it and returns the end code, or -1 where the
/// template does not exist.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam);
/// Ends the modal loop of `dialog` with `result` as its end code once the current message has
/// been handled. FALSE where `dialog` is no open dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);
/// The control `id` of `dialog`, or null.
HWND GetDlgItem(HWND dialog, int id);
/// Enables (`enable` not zero) or disables a control; a disabled control is greyed and takes
/// no input. Returns nonzero where the control was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
/// Sends a control message (EM_LIMITTEXT, EM_LINELENGTH, EM_GETSEL, EM_SETSEL, LB_INSERTSTRING,
/// LB_GETCOUNT, LB_GETTEXT, LB_GETTEXTLEN, LB_GETTOPINDEX, LB_GETCURSEL) to control `id` of
/// `dialog` and returns its result; 0 for a message the control does not know.
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
/// Copies at most `maxCount` - 1 single-byte (Windows-1252) characters of control `id`'s text
/// and a terminating NUL into `text`; returns the number of characters copied.
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int maxCount);
/// Moves the keyboard focus to `window`; returns the window that had it, or null.
HWND SetFocus(HWND window);

/// The program's entry point, called by the start-up as the platform's run time would.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand);

#endif
