#pragma once
// What a program module carries besides its code: dialog templates, menus, icons and a version
// record, as data that the dialog manager builds windows from. The program defines one
// ResourceModule; its address is the module's instance handle.

#include <cstdint>
#include <span>

#include "dialog_api.h"

namespace platform {

// Window and control styles, with the platform's values.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;  // on a dialog
inline constexpr DWORD WS_GROUP = 0x00020000;        // on a control: a group starts here
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;  // on a dialog
inline constexpr DWORD DS_ABSALIGN = 0x0001;
inline constexpr DWORD DS_3DLOOK = 0x0004;
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_CENTER = 0x0800;
inline constexpr DWORD ES_UPPERCASE = 0x0008;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_TYPEMASK = 0x000F;
inline constexpr DWORD BS_CENTER = 0x0300;
inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_ICON = 0x0003;
inline constexpr DWORD SS_ETCHEDFRAME = 0x0012;
inline constexpr DWORD SS_TYPEMASK = 0x001F;
inline constexpr DWORD SS_NOTIFY = 0x0100;
inline constexpr DWORD LBS_NOTIFY = 0x0001;

// Menu item flags.
inline constexpr WORD MF_POPUP = 0x0010;
inline constexpr WORD MF_END = 0x0080;

/// A rectangle in dialog units.
struct DialogRect {
  short x, y, cx, cy;
};

/// The predefined control classes.
enum class ControlClass { kButton, kEdit, kStatic, kListBox };

struct ControlTemplate {
  int id;
  ControlClass windowClass;
  const char* text;  // for an SS_ICON static, the name of its icon resource
  DWORD style;
  DialogRect rect;
  // What a screen reader calls a control that shows no text of its own to name it by (an
  // entry, a list, an icon); controls with a text are named by it.
  const char* accessibleName = nullptr;
};

struct DialogTemplate {
  int id;
  const char* title;
  DWORD style;
  DialogRect rect;  // cx and cy are the client area
  const char* fontName;
  int pointSize;
  int menuId;  // 0: no menu
  std::span<const ControlTemplate> controls;
};

struct MenuItemTemplate {
  const char* text;  // "" for a separator
  int id;
  WORD flags;
  std::span<const MenuItemTemplate> items;  // a popup's items
};

/// A separator: an item with no flags, identifier 0 and an empty text.
constexpr bool IsSeparator(const MenuItemTemplate& item) {
  return item.flags == 0 && item.id == 0 && item.text[0] == '\0';
}

struct MenuTemplate {
  int id;
  std::span<const MenuItemTemplate> items;
};

/// An icon group, kept as the bytes of a standard .ico file.
struct IconResource {
  const char* name;
  std::span<const unsigned char> ico;
};

struct VersionString {
  const char* key;
  const char* value;
};

struct VersionResource {
  WORD fileVersion[4];
  WORD productVersion[4];
  WORD language;
  WORD codePage;
  std::span<const VersionString> strings;
};

struct ResourceModule {
  std::span<const DialogTemplate> dialogs;
  std::span<const MenuTemplate> menus;
  std::span<const IconResource> icons;
  const VersionResource* version;
};

/// The program's resources, defined by the program itself.
extern const ResourceModule kProgramResources;

/// The instance handle that stands for `module`, and back.
inline HINSTANCE ModuleHandle(const ResourceModule& module) {
  return reinterpret_cast<HINSTANCE>(const_cast<ResourceModule*>(&module));
}
inline const ResourceModule* ModuleOf(HINSTANCE instance) {
  return reinterpret_cast<const ResourceModule*>(instance);
}

}  // namespace platform
