// The pixels that every software drawing target holds: windows, memory bitmaps, X11 images.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_SURFACE_SURFACE_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_SURFACE_SURFACE_H

#include <cstddef>
#include <cstdint>

namespace korvane::av::drawing::soft {

// Pixels as blue, green, red and one unused byte, rows from the top.
struct Surface {
  uint8_t* bits;
  int32_t width;
  int32_t height;
  size_t stride;  // bytes from one row to the next
};

// True when the surface has pixels and its rows are long enough to hold them.
inline bool IsUsableSurface(const Surface& surface) {
  return surface.bits != nullptr && surface.width > 0 && surface.height > 0 &&
         surface.stride >= 4 * static_cast<size_t>(surface.width);
}

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_SURFACE_SURFACE_H
