// Opening a connection to an X server with deadlines. XCB's own connect waits for the
// server's greeting as long as it takes, which for a server that accepts connections and never
// answers is for ever.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_CONNECT_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_CONNECT_H

#include <xcb/xcb.h>

#include <string>

namespace korvane::av::drawing::soft {

// A working connection to display `name`, its socket connected within one kX11RoundTripLimit
// and the server's greeting in within another; null when it could not be had. The greeting is
// awaited on a helper thread: one still waiting when its time is up is woken by closing the
// socket's both ways, and frees all it held itself.
xcb_connection_t* ConnectWithin(const std::string& name);

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_CONNECT_H
