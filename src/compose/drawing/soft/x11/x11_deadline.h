// The clock and the bounds that every wait on an X server keeps to.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_DEADLINE_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_DEADLINE_H

#include <chrono>

namespace korvane::av::drawing::soft {

using X11Clock = std::chrono::steady_clock;
using X11Deadline = X11Clock::time_point;

// The longest that one drawing or querying call of the module waits on the server, all its
// waits together: with the composing itself, which for a large window on a busy machine takes
// some tens of milliseconds, a host's call stays within 250 ms.
constexpr std::chrono::milliseconds kX11WaitLimit{180};
// The longest an attach waits for each of its round trips to the server (connecting, setting
// up, the window's queries), so that a display 100 ms away each way attaches while a silent
// one is given up within one bound.
constexpr std::chrono::milliseconds kX11RoundTripLimit{245};

// Milliseconds left to `deadline`, for poll: 0 once it has passed.
inline int MillisecondsLeft(X11Deadline deadline) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - X11Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_DEADLINE_H
