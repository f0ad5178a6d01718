// One connection for each X display, shared by all the windows attached on it: a server
// takes a limited number of clients (256 by default), and a connection per window would lock
// every other program out of a desktop with many small video windows.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_DISPLAYS_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_DISPLAYS_H

#include <memory>

#include "compose/drawing/soft/x11/x11_connection.h"

namespace korvane::av::drawing::soft {

// The working connection to display `name` (as DISPLAY would give it) that the windows
// attached on it share, opened when there is none; null when none can be had. It lasts as long
// as someone holds it. Attaches to one display that find it still opening wait for that, each
// within one kX11RoundTripLimit.
std::shared_ptr<X11Connection> SharedX11Connection(const char* name);

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_DISPLAYS_H
