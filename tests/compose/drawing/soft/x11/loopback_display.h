// A listening socket on the loopback interface at the port of a free X display number, for
// test displays that are not real servers.
#ifndef AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_LOOPBACK_DISPLAY_H
#define AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_LOOPBACK_DISPLAY_H

#include <string>

namespace korvane::av::drawing::soft::testing {

// Listens on 127.0.0.1 at port 6000 + N for the first N from 100 up that is free and writes
// the display's name ("127.0.0.1:N") to `name`; the socket, or -1 when none could be had.
int ListenAsLoopbackDisplay(std::string* name);

}  // namespace korvane::av::drawing::soft::testing

#endif  // AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_LOOPBACK_DISPLAY_H
