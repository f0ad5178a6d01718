// A host's loop over its own Wayland connection, in a call: the default queue dispatched until
// a condition holds, without blocking past a deadline.
#ifndef AVROOTVIEW_TOOLS_DEMO_WAYLAND_DISPATCH_H
#define AVROOTVIEW_TOOLS_DEMO_WAYLAND_DISPATCH_H

#include <wayland-client.h>

#include <chrono>
#include <functional>

namespace korvane::av::demo {

// Flushes, reads and dispatches the default queue of `display` until `done` holds or the
// deadline has passed; false once the connection has failed.
bool DispatchWaylandUntil(wl_display* display, const std::function<bool()>& done,
                          std::chrono::steady_clock::time_point deadline);

}  // namespace korvane::av::demo

#endif  // AVROOTVIEW_TOOLS_DEMO_WAYLAND_DISPATCH_H
