// The fixed-point arithmetic that every set of row loops shares, one value or pixel at a time.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_ROW_MATH_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_ROW_MATH_H

#include <cstddef>
#include <cstdint>

#include "compose/drawing/soft/dib/dib_taps.h"

namespace korvane::av::drawing::soft {

// Fraction bits of the intermediate rows: at most 255 << 7, so that a value fits a signed
// 16-bit lane and a pair of them times weights a signed 32-bit sum.
constexpr int kRowFractionBits = 7;

template <typename T>
constexpr int FractionBits() {
  return sizeof(T) == 1 ? 0 : kRowFractionBits;
}

// Bits to drop from a sum of In values times weights to get an Out value.
template <typename In, typename Out>
constexpr int DropBits() {
  return FractionBits<In>() + kWeightBits - FractionBits<Out>();
}

template <typename In, typename Out>
constexpr uint32_t RoundingHalf() {
  return 1u << (DropBits<In, Out>() - 1);
}

// One destination pixel of a filter pass from `count` taps of 3 channels at `tap`.
template <typename In, typename Out>
inline void FilterPixel(const In* tap, const uint16_t* weights, size_t count, Out* dest) {
  uint32_t blue = RoundingHalf<In, Out>(), green = blue, red = blue;
  for (size_t t = 0; t < count; ++t, tap += 3) {
    blue += uint32_t(tap[0]) * weights[t];
    green += uint32_t(tap[1]) * weights[t];
    red += uint32_t(tap[2]) * weights[t];
  }
  dest[0] = static_cast<Out>(blue >> DropBits<In, Out>());
  dest[1] = static_cast<Out>(green >> DropBits<In, Out>());
  dest[2] = static_cast<Out>(red >> DropBits<In, Out>());
  dest[3] = 0;
}

// Value i of a blend pass.
template <typename In, typename Out>
inline Out BlendValue(const In* const* rows, const uint16_t* weights, int32_t count, size_t i) {
  uint32_t sum = RoundingHalf<In, Out>();
  for (int32_t t = 0; t < count; ++t) sum += uint32_t(rows[t][i]) * weights[t];
  return static_cast<Out>(sum >> DropBits<In, Out>());
}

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

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_ROW_MATH_H
