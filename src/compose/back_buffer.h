// The back buffer: a memory context, the bitmap selected into it and the background brush.
#ifndef AVROOTVIEW_COMPOSE_BACK_BUFFER_H
#define AVROOTVIEW_COMPOSE_BACK_BUFFER_H

#include "state/root_view_state.h"

namespace korvane::av {

// Rebuilds the three objects when the window's client size differs from the cached one.
void EnsureBackBuffer(RootViewState& state);

// Frees brush, memory context and bitmap, in that order, each only when it exists.
void ReleaseDrawingObjects(RootViewState& state);

}  // namespace korvane::av

#endif  // AVROOTVIEW_COMPOSE_BACK_BUFFER_H
