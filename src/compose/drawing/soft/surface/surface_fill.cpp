/*
 * Fills a rectangle by painting its top row pixel by pixel and copying that row to the ones below.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "compose/drawing/soft/surface/row_copy.h"
#include "compose/drawing/soft/surface/surface_ops.h"

namespace korvane::av::drawing::soft {

void FillSurface(const Surface& surface, const RECT& area, COLORREF color) {
  // The bounds are kept in 64 bits. On a surface 8 pixels wide, an area from -5 to 10 becomes 0 to
  // 8, so rowBytes is 32.
  const int64_t left = std::max<int64_t>(area.left, 0);
  const int64_t top = std::max<int64_t>(area.top, 0);
  const int64_t right = std::min<int64_t>(area.right, surface.width);
  const int64_t bottom = std::min<int64_t>(area.bottom, surface.height);
  // An inverted area ends here too, before a negative difference could become a huge size_t below.
  if (left >= right || top >= bottom) return;

  const uint8_t pixel[4] = {GetBValue(color), GetGValue(color), GetRValue(color), 0};
  const size_t rowBytes = static_cast<size_t>(right - left) * 4;
  uint8_t* first = surface.bits + static_cast<size_t>(top) * surface.stride +
                   static_cast<size_t>(left) * 4;
  for (size_t offset = 0; offset < rowBytes; offset += 4) std::memcpy(first + offset, pixel, 4);
  // Every further row is a copy of the first, which stays in the cache.
  for (int64_t y = top + 1; y < bottom; ++y) {
    CopyRow(first + static_cast<size_t>(y - top) * surface.stride, first, rowBytes);
  }
}

}  // namespace korvane::av::drawing::soft
