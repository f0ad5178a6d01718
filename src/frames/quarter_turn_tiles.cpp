#include <algorithm>

#include "frames/quarter_turn.h"

namespace korvane::av {
namespace {

// 32 x 32 pixels: a tile's source lines and destination rows fit the first-level cache together.
constexpr int32_t kTile = 32;

}  // namespace

void CopyQuarterTurnTiles(const QuarterTurn& turn, int32_t rowBegin, int32_t rowEnd,
                          int32_t colBegin) {
  const int32_t colEnd = turn.height;
  const ptrdiff_t srcStep = SourceStep(turn);
  for (int32_t r0 = rowBegin; r0 < rowEnd; r0 += kTile) {
    const int32_t r1 = std::min(r0 + kTile, rowEnd);
    for (int32_t c0 = colBegin; c0 < colEnd; c0 += kTile) {
      const int32_t c1 = std::min(c0 + kTile, colEnd);
      const int32_t count = c1 - c0;
      for (int32_t r = r0; r < r1; ++r) {
        // A wide copy spills into the next destination pixel, which the next tile writes later;
        // a row's last pixel has no next one. The source's last pixel, which a clockwise turn
        // reads first in the bottom destination row, has no byte after it.
        int32_t wideCount = c1 == colEnd ? count - 1 : count;
        if (turn.clockwise && r == turn.width - 1 && c0 == 0) wideCount = 0;
        CopyPixelRun(turn.dest + static_cast<size_t>(r) * turn.destStride + kPixelBytes * c0,
                     SourcePixel(turn, r, c0), srcStep, count, wideCount);
      }
    }
  }
}

}  // namespace korvane::av
