// Where a turned frame's picture sits in a view's buffer.
#ifndef AVROOTVIEW_FRAMES_PICTURE_LAYOUT_H
#define AVROOTVIEW_FRAMES_PICTURE_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "korvane/av/av_interfaces.h"

namespace korvane::av {

struct PictureLayout {
  // The picture's size after turning.
  int32_t width;
  int32_t height;
  // Bytes from one row to the next: three a pixel, made up to a multiple of 4 as the
  // platform's 24-bit bitmaps require.
  size_t stride;
  // stride x height.
  size_t bytes;
};

// Writes the layout of `frame` turned by its rotate (0 to 3) and returns 0, or returns the
// diagnostic code for which the frame cannot be stored: DIAG_BAD_FRAME_SIZE for a negative
// width or height or a padded picture whose byte count does not fit 32 bits, DIAG_SHORT_DATA
// for fewer data bytes than its pixels take. A frame 0 pixels wide or tall has a picture of
// 0 bytes.
int32_t PlanPicture(const VideoFrame& frame, PictureLayout* layout);

}  // namespace korvane::av

#endif  // AVROOTVIEW_FRAMES_PICTURE_LAYOUT_H
