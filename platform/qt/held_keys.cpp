#include "held_keys.h"

#include <QGuiApplication>

// xcb's XKB header names a field "explicit", a C++ keyword: renamed for this one include, as
// the toolkit's own X plugin does.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdint>

namespace platform::qt {

void AskForPressOnlyKeyRepeat() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  // The toolkit reads the keyboard through XKB and has set the extension up on this connection
  // already: its presence is known without asking the server, and the request below is sent
  // without waiting for its answer, so the start-up waits on no round trip for it.
  const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(connection, &xcb_xkb_id);
  if (xkb == nullptr || !xkb->present) return;
  // The flag is the connection's own: other programs' keys repeat as they did.
  constexpr std::uint32_t kDetectableRepeat = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
  const xcb_xkb_per_client_flags_cookie_t asked = xcb_xkb_per_client_flags(
      connection, XCB_XKB_ID_USE_CORE_KBD, kDetectableRepeat, kDetectableRepeat, 0, 0, 0);
  xcb_discard_reply(connection, asked.sequence);
  xcb_flush(connection);
}

}  // namespace platform::qt
