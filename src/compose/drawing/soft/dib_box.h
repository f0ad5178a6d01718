// HALFTONE shrinks by whole factors on both axes: every destination pixel is the mean of a
// whole block of source pixels, so it needs no weight tables and rounds once, exactly.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_BOX_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_BOX_H

#include <cstddef>
#include <cstdint>

#include "compose/drawing/soft/dib_axis.h"
#include "compose/drawing/soft/dib_picture.h"
#include "compose/drawing/soft/dib_transfer.h"

namespace korvane::av::drawing::soft {

struct DibRowKernels;

// A block of `across` x `down` source pixels and the division of its channel sums by their
// count: (sum + half) * multiplier >> (16 + shift) is the mean rounded half up, exact for
// every sum the block can have, and a 16-bit multiply-high computes it.
struct DibBox {
  int32_t across;
  int32_t down;
  uint16_t half;
  uint16_t multiplier;
  int32_t shift;
};

// Bytes that row loops read ahead of the rows they sum; pictures are seldom in the cache, and
// the rows of a block are read side by side, more streams than the processor follows far ahead.
constexpr size_t kBoxReadAhead = 1024;

// Fills `box` for blocks of across x down pixels; false when the block has fewer than 2 or
// more than 256 pixels, or its count has no exact 16-bit multiplier.
bool MakeDibBox(int64_t across, int64_t down, DibBox* box);

// The rounded mean of `sum`, a channel's total over one block.
inline uint8_t BoxMean(uint32_t sum, const DibBox& box) {
  return static_cast<uint8_t>(((sum + box.half) * box.multiplier) >> (16 + box.shift));
}

// Destination pixel i is the mean of the block whose top left is byte 3 * across * i of the
// `box.down` rows; written as blue, green, red and 0.
inline void BoxPixel(const uint8_t* const* rows, const DibBox& box, int32_t i, uint8_t* dest) {
  const size_t at = 3 * size_t(box.across) * size_t(i);
  uint32_t sums[3] = {0, 0, 0};
  for (int32_t t = 0; t < box.down; ++t) {
    const uint8_t* pixel = rows[t] + at;
    for (int32_t k = 0; k < box.across; ++k, pixel += 3) {
      for (int c = 0; c < 3; ++c) sums[c] += pixel[c];
    }
  }
  for (int c = 0; c < 3; ++c) dest[c] = BoxMean(sums[c], box);
  dest[3] = 0;
}

// Draws a HALFTONE transfer that shrinks both axes by whole factors, when every drawn pixel
// averages a whole block inside the visible source; false, drawing nothing, for any other.
bool DrawBoxShrink(const DibRowKernels& kernels, const DibPicture& picture, const DibAxis& across,
                   const DibAxis& down, const Surface& dest);

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_BOX_H
