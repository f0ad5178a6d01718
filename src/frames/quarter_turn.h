// The kernels behind the quarter-turn copies. Destination row r is a source column and
// destination column c a source row: for a clockwise turn, pixel (r, c) comes from source row
// height - 1 - c, column r; for a counter-clockwise one, from source row c, column
// width - 1 - r.
#ifndef AVROOTVIEW_FRAMES_QUARTER_TURN_H
#define AVROOTVIEW_FRAMES_QUARTER_TURN_H

#include <cstddef>
#include <cstdint>

#include "frames/pixel_run.h"

namespace korvane::av {

// A width x height source, packed rows, turned into a height x width destination; both sizes
// positive.
struct QuarterTurn {
  uint8_t* dest;
  size_t destStride;
  const uint8_t* src;
  int32_t width;
  int32_t height;
  bool clockwise;
};

inline size_t SourceStride(const QuarterTurn& turn) {
  return kPixelBytes * static_cast<size_t>(turn.width);
}

// Bytes from the source pixel of destination column c to that of column c + 1.
inline ptrdiff_t SourceStep(const QuarterTurn& turn) {
  const auto stride = static_cast<ptrdiff_t>(SourceStride(turn));
  return turn.clockwise ? -stride : stride;
}

// The source pixel that lands on destination pixel (r, c).
inline const uint8_t* SourcePixel(const QuarterTurn& turn, int32_t r, int32_t c) {
  const int32_t row = turn.clockwise ? turn.height - 1 - c : c;
  const int32_t column = turn.clockwise ? r : turn.width - 1 - r;
  return turn.src + static_cast<size_t>(row) * SourceStride(turn) +
         kPixelBytes * static_cast<size_t>(column);
}

// Fills destination rows [rowBegin, rowEnd) from column colBegin to the end of each row, one
// pixel at a time, in tiles that keep the walk down each source column inside the first-level
// cache. Runs on every processor.
void CopyQuarterTurnTiles(const QuarterTurn& turn, int32_t rowBegin, int32_t rowEnd,
                          int32_t colBegin);

}  // namespace korvane::av

#endif  // AVROOTVIEW_FRAMES_QUARTER_TURN_H
