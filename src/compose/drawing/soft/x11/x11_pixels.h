// A window's client-area pixels on our side, kept where the X server can take them from, and
// the upload of a part of them to the window: through a segment of shared memory, or in plain
// image requests. An upload never waits for the server: what the socket cannot take now is
// sent by later calls.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_PIXELS_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_PIXELS_H

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "compose/drawing/gdi_types.h"
#include "compose/drawing/soft/surface/surface.h"
#include "compose/drawing/soft/x11/x11_connection.h"

namespace korvane::av::drawing::soft {

class X11Pixels {
 public:
  // Frees our side at once; the server lets go of its side in order, after what was sent.
  virtual ~X11Pixels() = default;

  // All the pixels, black at first; a client area is their top-left part.
  virtual Surface All() const = 0;
  // Begins sending `area` (inside All(), and within 32767 of the origin, as requests place
  // images in 16 signed bits) to the same place in `drawable`, a ZPixmap of `depth`, as far as
  // the socket takes it without waiting; true once all of it has gone out.
  virtual bool Put(xcb_drawable_t drawable, xcb_gcontext_t gc, uint8_t depth, const RECT& area) = 0;
  // Sends more of what Put began, in the same way; true once all of it has gone out.
  virtual bool Continue() = 0;
  // Whether Put goes through shared memory.
  virtual bool SharesMemory() const = 0;
};

// width x height pixels in a segment of memory that the server has attached by the deadline;
// null when it cannot attach one (a remote server, no segment of that size, no answer).
std::unique_ptr<X11Pixels> MakeSharedX11Pixels(X11Connection& connection, int32_t width,
                                               int32_t height, X11Deadline deadline);

// width x height pixels in our memory, sent in image requests of at most `maxRequestBytes`
// each; null when the memory cannot be had.
std::unique_ptr<X11Pixels> MakePlainX11Pixels(X11Connection& connection, int32_t width,
                                              int32_t height, size_t maxRequestBytes);

// The next piece, from `cursor` on, that `area` is sent in when one image request may take at
// most `maxRequestBytes`: as many whole rows of the area as fit, or where a row does not fit
// or the cursor stands inside one, the part of that row that fits. Moves the cursor past the
// piece; false, with nothing moved, when the area is done or not one pixel fits. The cursor
// starts at the area's top left.
bool NextPutImagePiece(const RECT& area, size_t maxRequestBytes, POINT* cursor, RECT* piece);

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_PIXELS_H
