/*
 * Builds the set that needs no processor extension: quarter turns go through the tiles from column
 * 0, half turns through the plain row copy. CopyUnturned has external linkage because the other
 * sets' tables point to it too.
 */
#include <cstring>

#include "frames/half_turn.h"
#include "frames/pixel_run.h"
#include "frames/quarter_turn.h"
#include "frames/rotate.h"
#include "frames/rotation_set.h"

namespace korvane::av {

void CopyUnturned(uint8_t* dest, size_t destStride, const uint8_t* src, int32_t width,
                  int32_t height) {
  if (width <= 0 || height <= 0) return;
  const size_t rowBytes = kPixelBytes * static_cast<size_t>(width);
  // Without padding, both pictures are one unbroken run of bytes; otherwise copying row by row
  // leaves the padding unwritten.
  if (destStride == rowBytes) {
    std::memcpy(dest, src, rowBytes * static_cast<size_t>(height));
    return;
  }
  for (int32_t i = 0; i < height; ++i) {
    std::memcpy(dest + static_cast<size_t>(i) * destStride, src + static_cast<size_t>(i) * rowBytes,
                rowBytes);
  }
}

namespace {

struct PortableTurns {
  static void Quarter(const QuarterTurn& turn) { CopyQuarterTurnTiles(turn, 0, turn.width, 0); }
  static constexpr auto Half = CopyHalfTurnRows;
};

}  // namespace

const RotationKernels& PortableRotationKernels() {
  static const RotationKernels kernels = MakeRotationKernels<PortableTurns>("portable");
  return kernels;
}

}  // namespace korvane::av
