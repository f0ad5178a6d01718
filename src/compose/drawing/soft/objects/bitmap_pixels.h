// A memory bitmap's pixels, whose background fill may wait (pending_fill.h). Whoever reads or
// draws them holds the bitmap's lock.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_OBJECTS_BITMAP_PIXELS_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_OBJECTS_BITMAP_PIXELS_H

#include <cstdint>

#include "compose/drawing/gdi_types.h"
#include "compose/drawing/soft/objects/pixel_buffer.h"
#include "compose/drawing/soft/surface/pending_fill.h"
#include "compose/drawing/soft/surface/surface.h"

namespace korvane::av::drawing::soft {

class BitmapPixels {
 public:
  BitmapPixels() = default;
  explicit BitmapPixels(PixelBuffer buffer) : buffer_(std::move(buffer)) {}

  // The pixels as the calls so far define them: a waiting fill is painted first.
  Surface AsSurface();

  // Paints `area` (right and bottom exclusive, clipped to the pixels) in `color`, now or later.
  void Fill(const RECT& area, COLORREF color);

  // The pixels for a drawing that writes every pixel of the rectangle it then hands to
  // Covered, and none outside it: a waiting fill stays waiting.
  Surface ForCoveringDraw();
  // The drawing that ForCoveringDraw made ready wrote all of `drawn` (empty for nothing).
  void Covered(const RECT& drawn) { pending_.Cover(drawn); }

 private:
  PixelBuffer buffer_;
  PendingFill pending_;
};

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_OBJECTS_BITMAP_PIXELS_H
