// The copies that turn a frame's pixels into a view's picture, as sets of kernels so that each
// machine runs the fastest set it has and tests can hold every set to the reference.
#ifndef AVROOTVIEW_FRAMES_ROTATE_H
#define AVROOTVIEW_FRAMES_ROTATE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvane::av {

// Copies a source of `height` rows of `width` three-byte pixels, rows back to back, into a
// destination whose rows start `destStride` bytes apart; padding between rows is never written.
// Nothing is moved when `width` or `height` is not positive.
using RotationCopy = void(uint8_t* dest, size_t destStride, const uint8_t* src, int32_t width,
                          int32_t height);

// One copy for each turn, indexed by a frame's rotate. All sets give the same bytes.
//   ROTATE_0: the picture as it is, width x height.
//   ROTATE_90: a quarter turn clockwise, height x width; the left column read upwards becomes
//     the top row.
//   ROTATE_180: a half turn, width x height.
//   ROTATE_270: a quarter turn counter-clockwise, height x width; the right column read
//     downwards becomes the top row.
struct RotationKernels {
  const char* name;
  RotationCopy* copy[4];
};

// One pixel at a time, written the obvious way: what every other set must produce, byte for
// byte.
const RotationKernels& ReferenceRotationKernels();

// Plain C++ in cache-sized tiles: runs everywhere.
const RotationKernels& PortableRotationKernels();

// The sets that this processor can run, the portable one first and the fastest last.
const std::vector<const RotationKernels*>& AvailableRotationKernels();

}  // namespace korvane::av

#endif  // AVROOTVIEW_FRAMES_ROTATE_H
