/*
 * Alternates between dispatching queued events, testing the condition and waiting for the socket.
 * It returns true at the deadline too, so a caller that needs the condition must test it again.
 */
#include "wayland_dispatch.h"

#include <poll.h>

namespace korvane::av::demo {

bool DispatchWaylandUntil(wl_display* display, const std::function<bool()>& done,
                          std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    if (wl_display_dispatch_pending(display) < 0) return false;
    if (done()) return true;
    // Preparing fails while events are still queued, so they are dispatched first.
    while (wl_display_prepare_read(display) != 0) {
      if (wl_display_dispatch_pending(display) < 0) return false;
    }
    wl_display_flush(display);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd readable{wl_display_get_fd(display), POLLIN, 0};
    if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
      // A prepared read must be either carried out or cancelled.
      wl_display_cancel_read(display);
      if (left.count() <= 0) return true;
      continue;
    }
    if (wl_display_read_events(display) < 0) return false;
  }
}

}  // namespace korvane::av::demo
