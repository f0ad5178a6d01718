// Pacing of the compositions that frames cause.
#ifndef AVROOTVIEW_FRAMES_THROTTLE_H
#define AVROOTVIEW_FRAMES_THROTTLE_H

#include <cstdint>

#include "state/root_view_state.h"

namespace korvane::av {

// Least milliseconds between two frame-driven compositions of one root view.
constexpr int64_t kMinComposeIntervalMs = 33;

// Composes all views and records the clock reading in lastComposeMs, unless fewer than
// kMinComposeIntervalMs have passed since the last frame-driven composition. A clock reading
// earlier than lastComposeMs composes at once.
void ComposeIfDue(RootViewState& state);

}  // namespace korvane::av

#endif  // AVROOTVIEW_FRAMES_THROTTLE_H
