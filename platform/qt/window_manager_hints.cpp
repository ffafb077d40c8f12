#include "window_manager_hints.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform::qt {
namespace {

// The Motif window manager hints, as window managers read the _MOTIF_WM_HINTS property.
constexpr std::uint32_t kFunctionsGiven = 1 << 0;
constexpr std::uint32_t kDecorationsGiven = 1 << 1;
constexpr std::uint32_t kResize = 1 << 1, kMove = 1 << 2, kMinimize = 1 << 3,
                        kMaximize = 1 << 4, kClose = 1 << 5;
constexpr std::uint32_t kBorder = 1 << 1, kResizeHandles = 1 << 2, kTitle = 1 << 3,
                        kMenu = 1 << 4, kMinimizeBox = 1 << 5, kMaximizeBox = 1 << 6;

struct MotifHints {
  std::uint32_t flags = kFunctionsGiven | kDecorationsGiven;
  // A window without a system menu has no close box, but the close command (Alt+F4) still
  // reaches it.
  std::uint32_t functions = kMove | kClose;
  std::uint32_t decorations = kBorder;
  std::uint32_t inputMode = 0;
  std::uint32_t status = 0;
};

MotifHints HintsFor(DWORD style, bool enabled) {
  MotifHints hints;
  if ((style & WS_CAPTION) == WS_CAPTION) hints.decorations |= kTitle;
  if (style & WS_THICKFRAME) {
    hints.functions |= kResize;
    hints.decorations |= kResizeHandles;
  }
  // The minimize and maximize boxes stand beside the close box, which the system menu brings.
  if (style & WS_SYSMENU) {
    hints.decorations |= kMenu;
    if (style & WS_MINIMIZEBOX) {
      hints.functions |= kMinimize;
      hints.decorations |= kMinimizeBox;
    }
    if (style & WS_MAXIMIZEBOX) {
      hints.functions |= kMaximize;
      hints.decorations |= kMaximizeBox;
    }
  }
  if (!enabled) hints.functions &= kMove | kResize;
  return hints;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

}  // namespace

void AskForCaptionButtons(QWindow& window, DWORD style, bool enabled) {
  // Other platforms (the tests' offscreen one among them) may answer for X without being on it.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  const xcb_atom_t property = Atom(connection, "_MOTIF_WM_HINTS");
  if (property == XCB_ATOM_NONE) return;
  // The toolkit leaves out the decorations of a caption without buttons, which a window manager
  // then takes as all of them: the hints are written whole here.
  const MotifHints hints = HintsFor(style, enabled);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      property, property, 32, sizeof hints / sizeof(std::uint32_t), &hints);
  xcb_flush(connection);
}

}  // namespace platform::qt
