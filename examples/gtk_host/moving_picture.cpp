/*
 * Fills the caller's buffer with one frame, row by row, taking every pixel from PicturePixel.
 */
#include "moving_picture.h"

namespace gtk_host {

void DrawPicture(uint64_t frameNumber, int32_t width, int32_t height, std::vector<uint8_t>& bgr) {
  bgr.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  const uint32_t shift = PictureShift(frameNumber);
  uint8_t* out = bgr.data();
  for (uint32_t y = 0; y < static_cast<uint32_t>(height); ++y) {
    for (uint32_t x = 0; x < static_cast<uint32_t>(width); ++x) {
      // Blue is the highest byte: frame 3 has shift 12, so pixel (0, 0) is 0x0c0040, stored as 0c
      // 00 40.
      const uint32_t pixel = PicturePixel(shift, x, y);
      *out++ = static_cast<uint8_t>(pixel >> 16);
      *out++ = static_cast<uint8_t>(pixel >> 8);
      *out++ = static_cast<uint8_t>(pixel);
    }
  }
}

}  // namespace gtk_host
