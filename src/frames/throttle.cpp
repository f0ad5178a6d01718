#include "frames/throttle.h"

#include "compose/compose_views.h"
#include "frames/clock.h"

namespace korvane::av {

void ComposeIfDue(RootViewState& state) {
  const int64_t now = NowMilliseconds(*state.layer);
  // Read as unsigned, a clock that went backwards is a very long wait and composes.
  const uint64_t elapsed = static_cast<uint64_t>(now) - static_cast<uint64_t>(state.lastComposeMs);
  if (elapsed < static_cast<uint64_t>(kMinComposeIntervalMs)) {
    ++state.statistics.framesHeldBack;
    return;
  }
  ++state.statistics.compositionsByFrames;
  ComposeViews(state, state.views.cbegin(), state.views.cend());
  state.lastComposeMs = now;
}

}  // namespace korvane::av
