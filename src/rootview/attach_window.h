// Attaching a root view to the window it draws into.
#ifndef AVROOTVIEW_ROOTVIEW_ATTACH_WINDOW_H
#define AVROOTVIEW_ROOTVIEW_ATTACH_WINDOW_H

#include "state/root_view_state.h"

namespace korvane::av {

// Keeps `window` when it is a live window and reports true; otherwise the root view is left
// without a window, also when an earlier call had attached one. The back buffer is left alone.
bool AttachWindow(RootViewState& state, HWND window);

}  // namespace korvane::av

#endif  // AVROOTVIEW_ROOTVIEW_ATTACH_WINDOW_H
