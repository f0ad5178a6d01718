// Where a view's picture goes in the back buffer: pure arithmetic, no platform call.
#ifndef AVROOTVIEW_COMPOSE_DEST_RECT_H
#define AVROOTVIEW_COMPOSE_DEST_RECT_H

#include <cstdint>

#include "compose/drawing/gdi_types.h"
#include "state/view_entry.h"

namespace korvane::av {

// The rectangle (right and bottom exclusive) that the view's stored picture is drawn into, for
// a window with the given client rectangle. Coordinates wrap modulo 2^32.
RECT ComputeDestRect(const RECT& client, const ViewEntry& view);

// right − left and bottom − top, wrapped modulo 2^32 like the coordinates themselves.
int32_t RectWidth(const RECT& rect);
int32_t RectHeight(const RECT& rect);

}  // namespace korvane::av

#endif  // AVROOTVIEW_COMPOSE_DEST_RECT_H
