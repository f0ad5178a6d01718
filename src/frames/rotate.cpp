/*
 * Copies a picture at one of four turns, returning at once when either side is not positive. The
 * unturned copy moves whole rows; the half turn goes to the SSSE3 kernel where the processor has
 * it and to the plain row copy otherwise. Both quarter turns share one path and differ only in the
 * clockwise flag.
 */
#include "frames/rotate.h"

#include <cstring>

#include "frames/half_turn.h"
#include "frames/pixel_run.h"
#include "frames/quarter_turn.h"
#include "frames/rotate_ssse3.h"

namespace korvane::av {
namespace {

bool Empty(int32_t width, int32_t height) { return width <= 0 || height <= 0; }

void CopyQuarterTurn(const QuarterTurn& turn) {
  const int32_t rows = turn.width;
#if defined(AVROOTVIEW_FRAMES_HAVE_SSSE3)
  if (CpuHasSsse3()) {
    // Rounding down splits the destination into whole blocks, the strip to their right and the
    // full-width rows below. For a source 10 wide and 13 high, the blocks fill rows 0 to 7 and
    // columns 0 to 7, the second call columns 8 to 12 of those rows, and the third rows 8 and 9.
    const int32_t blockRows = rows & ~3;
    const int32_t blockCols = turn.height & ~7;
    CopyQuarterTurnBlocksSsse3(turn, blockRows, blockCols);
    CopyQuarterTurnTiles(turn, 0, blockRows, blockCols);
    CopyQuarterTurnTiles(turn, blockRows, rows, 0);
    return;
  }
#endif
  CopyQuarterTurnTiles(turn, 0, rows, 0);
}

}  // namespace

void CopyRotated0(uint8_t* dest, size_t destStride, const uint8_t* src, int32_t width,
                  int32_t height) {
  if (Empty(width, height)) return;
  const size_t rowBytes = kPixelBytes * static_cast<size_t>(width);
  if (destStride == rowBytes) {
    std::memcpy(dest, src, rowBytes * static_cast<size_t>(height));
    return;
  }
  for (int32_t i = 0; i < height; ++i) {
    std::memcpy(dest + static_cast<size_t>(i) * destStride, src + static_cast<size_t>(i) * rowBytes,
                rowBytes);
  }
}

void CopyRotated90(uint8_t* dest, size_t destStride, const uint8_t* src, int32_t width,
                   int32_t height) {
  if (Empty(width, height)) return;
  CopyQuarterTurn(QuarterTurn{dest, destStride, src, width, height, true});
}

void CopyRotated180(uint8_t* dest, size_t destStride, const uint8_t* src, int32_t width,
                    int32_t height) {
  if (Empty(width, height)) return;
#if defined(AVROOTVIEW_FRAMES_HAVE_SSSE3)
  if (CpuHasSsse3()) {
    CopyHalfTurnSsse3(dest, destStride, src, width, height);
    return;
  }
#endif
  CopyHalfTurnRows(dest, destStride, src, width, height);
}

void CopyRotated270(uint8_t* dest, size_t destStride, const uint8_t* src, int32_t width,
                    int32_t height) {
  if (Empty(width, height)) return;
  CopyQuarterTurn(QuarterTurn{dest, destStride, src, width, height, false});
}

}  // namespace korvane::av
