#include "selection_reader.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace platform::qt {
namespace {

using Clock = std::chrono::steady_clock;

// The most of the text taken in one piece (xcb counts in 32-bit units); an owner sends more
// than it allows in pieces (INCR).
constexpr uint32_t kLongestPiece = (4u << 20) / 4;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbPointer = std::unique_ptr<T, FreeDeleter>;
using Event = XcbPointer<xcb_generic_event_t>;

xcb_atom_t InternedAtom(xcb_connection_t* connection, xcb_intern_atom_cookie_t cookie) {
  const XcbPointer<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(connection, cookie, nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_intern_atom_cookie_t InternAtom(xcb_connection_t* connection, std::string_view name) {
  return xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data());
}

// The first event that `wanted` takes, waiting for it until `deadline`; null at the deadline
// or where the connection broke. Events that come meanwhile are of no use here and dropped.
template <typename Wanted>
Event WaitFor(xcb_connection_t* connection, Clock::time_point deadline, Wanted wanted) {
  for (;;) {
    while (Event event{xcb_poll_for_event(connection)}) {
      if (wanted(*event)) return event;
    }
    if (xcb_connection_has_error(connection)) return nullptr;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return nullptr;
    pollfd readable{xcb_get_file_descriptor(connection), POLLIN, 0};
    poll(&readable, 1, static_cast<int>(left.count()));
  }
}

int TypeOf(const xcb_generic_event_t& event) { return event.response_type & 0x7F; }

}  // namespace

SelectionReader::~SelectionReader() {
  if (connection_ != nullptr) xcb_disconnect(connection_);
}

bool SelectionReader::Connect() {
  int screenNumber = 0;
  connection_ = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection_)) {
    xcb_disconnect(connection_);
    connection_ = nullptr;
    return false;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (int i = 0; i < screenNumber && screens.rem > 1; ++i) xcb_screen_next(&screens);
  // The owner writes the text into a property of this window; PropertyNotify tells of each
  // piece of a long text.
  window_ = xcb_generate_id(connection_);
  const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screens.data->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  const auto clipboard = InternAtom(connection_, "CLIPBOARD");
  const auto utf8String = InternAtom(connection_, "UTF8_STRING");
  const auto incr = InternAtom(connection_, "INCR");
  const auto property = InternAtom(connection_, "FENDRAL_PASTE");
  clipboard_ = InternedAtom(connection_, clipboard);
  utf8String_ = InternedAtom(connection_, utf8String);
  incr_ = InternedAtom(connection_, incr);
  property_ = InternedAtom(connection_, property);
  return true;
}

std::optional<QString> SelectionReader::ClipboardText(std::chrono::milliseconds bound) {
  const Clock::time_point deadline = Clock::now() + bound;
  if (connection_ == nullptr && !Connect()) return std::nullopt;
  if (xcb_connection_has_error(connection_)) return std::nullopt;
  // What an owner sent after an earlier read gave up is stale.
  while (Event stale{xcb_poll_for_event(connection_)}) {
  }
  xcb_delete_property(connection_, window_, property_);

  const auto takeProperty = [&] {
    return XcbPointer<xcb_get_property_reply_t>(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0,
                         kLongestPiece),
        nullptr));
  };
  const auto bytesOf = [](const xcb_get_property_reply_t& reply) {
    return QByteArray(static_cast<const char*>(xcb_get_property_value(&reply)),
                      xcb_get_property_value_length(&reply));
  };
  const auto textOf = [&](const QByteArray& bytes, xcb_atom_t type) {
    return type == utf8String_ ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
  };

  // UTF-8 where the owner has it, else Latin-1, which every owner of text gives.
  for (const xcb_atom_t target : {utf8String_, xcb_atom_t{XCB_ATOM_STRING}}) {
    xcb_convert_selection(connection_, window_, clipboard_, target, property_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    const Event notify = WaitFor(connection_, deadline, [&](const xcb_generic_event_t& event) {
      return TypeOf(event) == XCB_SELECTION_NOTIFY &&
             reinterpret_cast<const xcb_selection_notify_event_t&>(event).requestor == window_;
    });
    if (!notify) return QString();  // an owner that did not answer in time
    if (reinterpret_cast<const xcb_selection_notify_event_t&>(*notify).property == XCB_ATOM_NONE)
      continue;  // no owner, or none with the text in this form
    const auto reply = takeProperty();
    if (!reply) return QString();
    if (reply->type != incr_) return textOf(bytesOf(*reply), reply->type);

    // A long text comes in pieces, each written into the property once the last was taken,
    // and ends with an empty piece.
    QByteArray bytes;
    for (;;) {
      const Event written = WaitFor(connection_, deadline, [&](const xcb_generic_event_t& event) {
        const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        return TypeOf(event) == XCB_PROPERTY_NOTIFY && change.window == window_ &&
               change.atom == property_ && change.state == XCB_PROPERTY_NEW_VALUE;
      });
      if (!written) return QString();
      const auto piece = takeProperty();
      if (!piece) return QString();
      if (piece->type == XCB_ATOM_NONE) continue;  // the notice of the INCR value itself
      if (xcb_get_property_value_length(piece.get()) == 0) return textOf(bytes, piece->type);
      bytes += bytesOf(*piece);
    }
  }
  return QString();
}

}  // namespace platform::qt
