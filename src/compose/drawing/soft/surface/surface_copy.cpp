#include <algorithm>
#include <cstdint>
#include <cstring>

#include "compose/drawing/soft/surface/row_copy.h"
#include "compose/drawing/soft/surface/surface_ops.h"

namespace korvane::av::drawing::soft {
namespace {

// Narrows one axis of a copy to the positions that lie inside both surfaces. In 64 bits, so
// that no start plus length can overflow.
void ClipAxis(int64_t& dest, int64_t& src, int64_t& length, int64_t destLimit,
              int64_t srcLimit) {
  const int64_t skip = std::max<int64_t>({0, -dest, -src});
  dest += skip;
  src += skip;
  length = std::min({length - skip, destLimit - dest, srcLimit - src});
}

}  // namespace

void CopySurface(const Surface& dest, int destX, int destY, int width, int height,
                 const Surface& src, int srcX, int srcY) {
  int64_t dx = destX, sx = srcX, w = width;
  int64_t dy = destY, sy = srcY, h = height;
  ClipAxis(dx, sx, w, dest.width, src.width);
  ClipAxis(dy, sy, h, dest.height, src.height);
  if (w <= 0 || h <= 0) return;

  const size_t rowBytes = static_cast<size_t>(w) * 4;
  uint8_t* destRow = dest.bits + static_cast<size_t>(dy) * dest.stride +
                     static_cast<size_t>(dx) * 4;
  const uint8_t* srcRow = src.bits + static_cast<size_t>(sy) * src.stride +
                          static_cast<size_t>(sx) * 4;
  if (dest.bits != src.bits) {
    const bool streaming = rowBytes * static_cast<size_t>(h) >= kStreamingBytes;
    for (int64_t row = 0; row < h; ++row) {
      uint8_t* to = destRow + static_cast<size_t>(row) * dest.stride;
      const uint8_t* from = srcRow + static_cast<size_t>(row) * src.stride;
      if (streaming) {
        CopyRowStreaming(to, from, rowBytes);
      } else {
        CopyRow(to, from, rowBytes);
      }
    }
    if (streaming) StreamingDone();
    return;
  }
  // Within one surface the areas may overlap: a copy downwards starts at the bottom row, so that
  // no row is overwritten before it has been read, and memmove handles overlap inside a row.
  const bool bottomUp = dy > sy;
  for (int64_t i = 0; i < h; ++i) {
    const size_t row = static_cast<size_t>(bottomUp ? h - 1 - i : i);
    std::memmove(destRow + row * dest.stride, srcRow + row * src.stride, rowBytes);
  }
}

}  // namespace korvane::av::drawing::soft
