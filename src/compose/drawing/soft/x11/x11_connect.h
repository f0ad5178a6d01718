// Opening a connection to the X server with a deadline. XCB's own connect waits for the
// server's greeting as long as it takes, which for a server that accepts connections and never
// answers is for ever.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_CONNECT_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_CONNECT_H

#include <xcb/xcb.h>

#include "compose/drawing/soft/x11/x11_connection.h"

namespace korvane::av::drawing::soft {

// A working connection to the server named `displayName` (DISPLAY's when null), set up by the
// deadline; null when it
// could not be had by then. The connecting runs on a helper thread that is gone when this
// returns: one that is still waiting at the deadline is cancelled where it waits, and what its
// half-made connection held (a socket and XCB's buffers) is lost, since XCB gives no way back
// to it.
xcb_connection_t* ConnectWithin(X11Deadline deadline, const char* displayName = nullptr);

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_CONNECT_H
