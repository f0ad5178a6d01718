#include "frames/half_turn.h"
#include "frames/pixel_run.h"

namespace korvane::av {

void CopyHalfTurnRows(uint8_t* dest, size_t destStride, const uint8_t* src, int32_t width,
                      int32_t height) {
  const size_t rowBytes = kPixelBytes * static_cast<size_t>(width);
  for (int32_t r = 0; r < height; ++r) {
    const uint8_t* lastOfRow = src + static_cast<size_t>(height - r) * rowBytes - kPixelBytes;
    // The top destination row starts at the source's very last pixel, which has no byte after
    // it for a wide copy.
    CopyPixelRun(dest + static_cast<size_t>(r) * destStride, lastOfRow,
                 -static_cast<ptrdiff_t>(kPixelBytes), width, r == 0 ? 0 : width - 1);
  }
}

}  // namespace korvane::av
