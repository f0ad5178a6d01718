/*
 * Fills in BITMAPINFO headers for 24-bit pictures in either row order and computes their row
 * length.
 */
#include "support/bgr24_bitmap.h"

namespace korvane::av::testing {

BITMAPINFO TopDownBgr24Info(int32_t width, int32_t height) {
  BITMAPINFO info = BottomUpBgr24Info(width, height);
  // A negative height declares the top row first.
  info.bmiHeader.biHeight = -info.bmiHeader.biHeight;
  return info;
}

BITMAPINFO BottomUpBgr24Info(int32_t width, int32_t height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  info.bmiHeader.biHeight = static_cast<LONG>(height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// Width 5 takes 15 bytes: 15 + 3 = 18, and clearing the low two bits gives 16.
size_t Bgr24Stride(int32_t width) { return (3 * static_cast<size_t>(width) + 3) & ~size_t{3}; }

}  // namespace korvane::av::testing
