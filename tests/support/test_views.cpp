/*
 * Builds view entries in memory for tests: the layout is set field by field, and a picture is
 * filled from a colour function called once per pixel.
 */
#include "support/test_views.h"

#include <cstddef>

#include "support/bgr24_bitmap.h"

namespace korvane::av::testing {

ViewEntry TestView(int32_t mode, bool fullscreen, int32_t x, int32_t y, uint32_t width,
                   uint32_t height) {
  ViewEntry view;
  view.mode = mode;
  view.fullscreen = fullscreen;
  view.x = x;
  view.y = y;
  view.width = width;
  view.height = height;
  return view;
}

void StoreTestPicture(ViewEntry& view, uint32_t width, uint32_t height, const PictureColor& color) {
  const size_t stride = Bgr24Stride(static_cast<int32_t>(width));
  view.pixels.assign(stride * height, 0);
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = view.pixels.data() + stride * y;
    for (uint32_t x = 0; x < width; ++x) {
      const COLORREF c = color(x, y);
      // Blue comes first in memory, the reverse of COLORREF, whose lowest byte is red.
      row[3 * x] = GetBValue(c);
      row[3 * x + 1] = GetGValue(c);
      row[3 * x + 2] = GetRValue(c);
    }
  }
  view.frameWidth = width;
  view.frameHeight = height;
  view.bitmapInfo = TopDownBgr24Info(static_cast<int32_t>(width), static_cast<int32_t>(height));
}

COLORREF GradientColor(uint32_t seed, uint32_t x, uint32_t y) {
  // Masking wraps each channel into a byte: with seed 0, column 37 gives red 259 & 0xFF = 3.
  return RGB((x * 7 + seed * 50) & 0xFF, (y * 11 + seed * 90) & 0xFF,
             (x * 3 + y * 5 + seed) & 0xFF);
}

}  // namespace korvane::av::testing
