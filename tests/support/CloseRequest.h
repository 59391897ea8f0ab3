#pragma once
// What a window manager sends when the user clicks a window's close box: the
// client message WM_DELETE_WINDOW, sent to the window on the X server that
// DISPLAY names. The test links xcb.
#include <QtGlobal>

#include <cstring>
#include <xcb/xcb.h>

inline xcb_atom_t InternAtom(xcb_connection_t *c, const char *name) {
  xcb_intern_atom_reply_t *reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

// Returns whether the message reached the X server.
inline bool SendCloseRequest(quint32 window) {
  xcb_connection_t *c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return false;
  }
  xcb_client_message_event_t event;
  std::memset(&event, 0, sizeof event);
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = InternAtom(c, "WM_PROTOCOLS");
  event.data.data32[0] = InternAtom(c, "WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  const xcb_void_cookie_t sent =
      xcb_send_event_checked(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
  xcb_generic_error_t *error = xcb_request_check(c, sent);
  const bool ok = error == nullptr && event.type != XCB_ATOM_NONE;
  std::free(error);
  xcb_disconnect(c);
  return ok;
}
