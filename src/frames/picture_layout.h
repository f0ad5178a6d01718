// Where a turned frame's picture sits in a view's buffer.
#ifndef AVROOTVIEW_FRAMES_PICTURE_LAYOUT_H
#define AVROOTVIEW_FRAMES_PICTURE_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <optional>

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

// The layout of `frame` turned by its rotate (0 to 3), or none when the frame cannot be stored:
// a width or height that is not positive, fewer data bytes than its pixels take, or a padded
// picture whose byte count does not fit 32 bits.
std::optional<PictureLayout> PlanPicture(const VideoFrame& frame);

}  // namespace korvane::av

#endif  // AVROOTVIEW_FRAMES_PICTURE_LAYOUT_H
