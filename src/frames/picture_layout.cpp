/*
 * Checks a frame's sizes and data length, then works out its turned picture's padded layout, which
 * is written only on success.
 */
#include "frames/picture_layout.h"

#include <limits>

#include "korvane/av/diagnostics.h"

namespace korvane::av {

int32_t PlanPicture(const VideoFrame& frame, PictureLayout* layout) {
  // Must precede the unsigned casts, which would turn -1 into a huge count.
  if (frame.width < 0 || frame.height < 0) return DIAG_BAD_FRAME_SIZE;
  // All counts in 64 bits: 3 x width x height of two 31-bit sizes still fits.
  const auto width = static_cast<uint64_t>(frame.width);
  const auto height = static_cast<uint64_t>(frame.height);
  if (frame.dataSize < 3 * width * height) return DIAG_SHORT_DATA;
  const bool quarterTurn = frame.rotate == ROTATE_90 || frame.rotate == ROTATE_270;
  const uint64_t pictureWidth = quarterTurn ? height : width;
  const uint64_t pictureHeight = quarterTurn ? width : height;
  // Rounds up to a multiple of 4: 5 pixels take 15 bytes, 15 + 3 = 18, masked down to 16.
  const uint64_t stride = (3 * pictureWidth + 3) & ~uint64_t{3};
  const uint64_t bytes = stride * pictureHeight;
  if (bytes > std::numeric_limits<uint32_t>::max()) return DIAG_BAD_FRAME_SIZE;
  *layout = PictureLayout{static_cast<int32_t>(pictureWidth), static_cast<int32_t>(pictureHeight),
                          static_cast<size_t>(stride), static_cast<size_t>(bytes)};
  return 0;
}

}  // namespace korvane::av
