#include "compose/drawing/soft/objects/bitmap_pixels.h"

#include <algorithm>

namespace korvane::av::drawing::soft {

Surface BitmapPixels::AsSurface() {
  const Surface surface = buffer_.AsSurface();
  pending_.Paint(surface);
  return surface;
}

void BitmapPixels::Fill(const RECT& area, COLORREF color) {
  const Surface surface = buffer_.AsSurface();
  const RECT clipped{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0),
                     std::min<LONG>(area.right, surface.width),
                     std::min<LONG>(area.bottom, surface.height)};
  if (clipped.left >= clipped.right || clipped.top >= clipped.bottom) return;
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
