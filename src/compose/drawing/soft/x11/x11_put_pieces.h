// How an area of pixels is cut into image requests that the server takes.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_PUT_PIECES_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_PUT_PIECES_H

#include <cstddef>

#include "compose/drawing/gdi_types.h"

namespace korvane::av::drawing::soft {

// The next piece, from `cursor` on, that `area` is sent in when one image request may take at
// most `maxRequestBytes`: as many whole rows of the area as fit, or where a row does not fit
// or the cursor stands inside one, the part of that row that fits. Moves the cursor past the
// piece; false, with nothing moved, when the area is done or not one pixel fits. The cursor
// starts at the area's top left.
bool NextPutImagePiece(const RECT& area, size_t maxRequestBytes, POINT* cursor, RECT* piece);

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_PUT_PIECES_H
