// A 24-bit device-independent picture as StretchDIBits reads it: the header checked once, and
// rows reached from the top whatever order memory holds them in.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_PICTURE_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_PICTURE_H

#include <cstddef>
#include <cstdint>

#include "compose/drawing/gdi_types.h"

namespace korvane::av::drawing::soft {

struct DibPicture {
  const uint8_t* bits;
  int32_t width;
  int32_t height;
  size_t stride;  // 3 bytes a pixel, made up to a multiple of 4
  bool topDown;

  // Row `y`, counted from the top of the picture; 0 <= y < height.
  const uint8_t* Row(int32_t y) const {
    const int32_t stored = topDown ? y : height - 1 - y;
    return bits + static_cast<size_t>(stored) * stride;
  }

  // The row, counted from the top, that a source rectangle at srcY of srcHeight rows starts
  // on: a bottom-up picture counts srcY upwards from its last row.
  int64_t SourceTop(int srcY, int srcHeight) const {
    return topDown ? srcY : int64_t{height} - srcY - srcHeight;
  }
};

// Fills `picture` from the header and the bits when they describe a picture that this layer
// draws (24-bit BI_RGB, a positive width, a height other than 0, and a size that the address
// space can hold); false otherwise.
bool ReadDibPicture(const BITMAPINFO* info, const void* bits, DibPicture* picture);

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_PICTURE_H
