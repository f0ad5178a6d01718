#include "bitmap_pixels_win32.h"

namespace korvane::av::demo {

bool ReadBitmapPixels(HBITMAP bitmap, int32_t width, int32_t height,
                      std::vector<uint32_t>& pixels) {
  BITMAPINFO layout{};
  layout.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  layout.bmiHeader.biWidth = width;
  layout.bmiHeader.biHeight = -height;  // top row first
  layout.bmiHeader.biPlanes = 1;
  layout.bmiHeader.biBitCount = 32;
  layout.bmiHeader.biCompression = BI_RGB;
  pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(),
                             &layout, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  // The bits come as blue, green, red, unused: swap the outer two for 0x00BBGGRR.
  for (uint32_t& pixel : pixels) {
    pixel = ((pixel & 0xff) << 16) | (pixel & 0xff00) | ((pixel >> 16) & 0xff);
  }
  return rows == height;
}

}  // namespace korvane::av::demo
