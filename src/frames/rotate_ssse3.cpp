#include "frames/rotate_x86.h"

#ifdef AVROOTVIEW_X86

#include "frames/rotation_set.h"

namespace korvane::av {
namespace {

struct Ssse3Turns {
  // Blocks of four rows by eight pixels, and the portable tiles for the columns and rows that
  // no whole block covers.
  static void Quarter(const QuarterTurn& turn) {
    const int32_t rows = turn.width;
    const int32_t blockRows = rows & ~3;
    const int32_t blockCols = turn.height & ~7;
    CopyQuarterTurnBlocksSsse3(turn, blockRows, blockCols);
    CopyQuarterTurnTiles(turn, 0, blockRows, blockCols);
    CopyQuarterTurnTiles(turn, blockRows, rows, 0);
  }
  static constexpr auto Half = CopyHalfTurnSsse3;
};

}  // namespace

const RotationKernels& Ssse3RotationKernels() {
  static const RotationKernels kernels = MakeRotationKernels<Ssse3Turns>("ssse3");
  return kernels;
}

}  // namespace korvane::av

#endif  // AVROOTVIEW_X86
