// The copies that turn a frame's pixels into a view's picture.
#ifndef AVROOTVIEW_FRAMES_ROTATE_H
#define AVROOTVIEW_FRAMES_ROTATE_H

#include <cstddef>
#include <cstdint>

namespace korvane::av {

// Copies a source of `height` rows of `width` three-byte pixels, rows back to back, into a
// destination whose rows start `destStride` bytes apart; padding between rows is never written.
// Nothing is moved when `width` or `height` is not positive.
using RotationCopy = void(uint8_t* dest, size_t destStride, const uint8_t* src, int32_t width,
                          int32_t height);

// The picture as it is: width x height.
RotationCopy CopyRotated0;
// A quarter turn clockwise: height x width, the left column read upwards becomes the top row.
RotationCopy CopyRotated90;
// A half turn: width x height.
RotationCopy CopyRotated180;
// A quarter turn counter-clockwise: height x width, the right column read downwards becomes the
// top row.
RotationCopy CopyRotated270;

}  // namespace korvane::av

#endif  // AVROOTVIEW_FRAMES_ROTATE_H
