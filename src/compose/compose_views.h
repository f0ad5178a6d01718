// The composition pass: background, then every view with a picture, then one copy to the window.
#ifndef AVROOTVIEW_COMPOSE_COMPOSE_VIEWS_H
#define AVROOTVIEW_COMPOSE_COMPOSE_VIEWS_H

#include <vector>

#include "state/root_view_state.h"

namespace korvane::av {

// Fills the back buffer with the background brush, draws each entry of [first, last) that holds
// a picture, in order, and copies the client area to the window; nothing without a window
// context. Never rebuilds the back buffer.
void ComposeViews(RootViewState& state, std::vector<ViewEntry>::const_iterator first,
                  std::vector<ViewEntry>::const_iterator last);

// The redraw that a view operation asks for: every view, straight away, outside the frame
// throttle, into the back buffer as it stands. lastComposeMs belongs to frame-driven passes only.
void RedrawViews(RootViewState& state);

}  // namespace korvane::av

#endif  // AVROOTVIEW_COMPOSE_COMPOSE_VIEWS_H
