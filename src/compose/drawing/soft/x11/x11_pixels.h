// A window's client-area pixels on our side, kept where the X server can take them from, and
// the upload of a part of them to the window: through a segment of shared memory, or in plain
// image requests.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_PIXELS_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_PIXELS_H

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "compose/drawing/gdi_types.h"
#include "compose/drawing/soft/surface/surface.h"
#include "compose/drawing/soft/x11/x11_connection.h"

namespace korvane::av::drawing::soft {

class X11Pixels {
 public:
  // Waits for the server to finish with what was sent, then frees everything.
  virtual ~X11Pixels() = default;

  // All the pixels, black at first; a client area is their top-left part.
  virtual Surface All() const = 0;
  // Sends `area` (inside All(), and within 32767 of the origin, as requests place images in
  // 16 signed bits) to the same place in `drawable`, a ZPixmap of `depth`, and flushes; the
  // server may still be reading when it returns.
  virtual void Put(xcb_drawable_t drawable, xcb_gcontext_t gc, uint8_t depth, const RECT& area) = 0;
  // Returns once the server is done with everything sent, so that the pixels may be rewritten;
  // errors of those requests are dropped.
  virtual void Settle() = 0;
  // Whether Put goes through shared memory.
  virtual bool SharesMemory() const = 0;
};

// width x height pixels in a segment of memory that the server has attached; null when it
// cannot attach one (a remote server, no segment of that size).
std::unique_ptr<X11Pixels> MakeSharedX11Pixels(const X11Connection& connection, int32_t width,
                                               int32_t height);

// width x height pixels in our memory, sent in image requests of at most `maxRequestBytes`
// each; null when the memory cannot be had.
std::unique_ptr<X11Pixels> MakePlainX11Pixels(const X11Connection& connection, int32_t width,
                                              int32_t height, size_t maxRequestBytes);

// The pieces, from the top left, row by row, that `area` is sent in when no image request may
// exceed `maxRequestBytes`: as many whole rows of the area as fit, or where a row does not fit,
// tiles of parts of rows. None for an empty area or a limit too small for one pixel.
std::vector<RECT> SplitForPutImage(const RECT& area, size_t maxRequestBytes);

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_PIXELS_H
