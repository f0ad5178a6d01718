#include "compose/drawing/soft/objects/bitmap_pixels.h"

#include "compose/drawing/soft/surface/rect_math.h"

namespace korvane::av::drawing::soft {

Surface BitmapPixels::AsSurface() {
  const Surface surface = buffer_.AsSurface();
  pending_.Paint(surface);
  return surface;
}

void BitmapPixels::Fill(const RECT& area, COLORREF color) {
  const Surface surface = buffer_.AsSurface();
  const RECT clipped = ClipToSize(area, surface.width, surface.height);
  if (IsEmpty(clipped)) return;
  // A fill over all of the waiting one hides it: the waiting one need never be painted.
  if (pending_.Waiting() && pending_.Within(clipped)) {
    pending_.Drop();
  } else {
    pending_.Paint(surface);
  }
  pending_.Start(clipped, color);
}

Surface BitmapPixels::ForCoveringDraw() {
  const Surface surface = buffer_.AsSurface();
  if (!pending_.HasRoom()) pending_.Paint(surface);
  return surface;
}

}  // namespace korvane::av::drawing::soft
