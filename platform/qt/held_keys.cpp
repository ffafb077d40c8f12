#include "held_keys.h"

#include <QGuiApplication>

// xcb's XKB header names a field "explicit", a C++ keyword: renamed for this one include, as
// the toolkit's own X plugin does.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdint>
#include <cstdlib>

namespace platform::qt {

void AskForPressOnlyKeyRepeat() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  xcb_xkb_use_extension_reply_t* use = xcb_xkb_use_extension_reply(
      connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
      nullptr);
  const bool supported = use != nullptr && use->supported;
  std::free(use);
  if (!supported) return;
  // The flag is the connection's own: other programs' keys repeat as they did.
  constexpr std::uint32_t kDetectableRepeat = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
  std::free(xcb_xkb_per_client_flags_reply(
      connection,
      xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, kDetectableRepeat,
                               kDetectableRepeat, 0, 0, 0),
      nullptr));
}

}  // namespace platform::qt
