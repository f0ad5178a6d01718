// The example's own video: a picture of any size that moves a little with every frame, and
// from which a single pixel tells which frame it belongs to.
#ifndef AVROOTVIEW_EXAMPLES_GTK_HOST_MOVING_PICTURE_H
#define AVROOTVIEW_EXAMPLES_GTK_HOST_MOVING_PICTURE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gtk_host {

// How far the picture has moved: 4 pixels a frame, repeating every 64 frames.
inline uint32_t PictureShift(uint64_t frameNumber) {
  return static_cast<uint32_t>((frameNumber * 4) & 0xff);
}

// The pixel at (x, y) as 0x00BBGGRR: blue rises to the right and moves with the shift, green
// rises downwards, red is a checkerboard of 16-pixel squares.
inline uint32_t PicturePixel(uint32_t shift, uint32_t x, uint32_t y) {
  const uint32_t red = (((x >> 4) ^ (y >> 4)) & 1) != 0 ? 0xc0 : 0x40;
  const uint32_t green = y & 0xff;
  const uint32_t blue = (x + shift) & 0xff;
  return blue << 16 | green << 8 | red;
}

// Frame frameNumber at width x height, 24-bit BGR, top row first, into bgr.
void DrawPicture(uint64_t frameNumber, int32_t width, int32_t height, std::vector<uint8_t>& bgr);

}  // namespace gtk_host

#endif  // AVROOTVIEW_EXAMPLES_GTK_HOST_MOVING_PICTURE_H
