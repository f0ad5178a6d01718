#include "frames/rotate_ssse3.h"

#ifdef AVROOTVIEW_X86

#include <algorithm>

#include "frames/ssse3_pixels.h"

namespace korvane::av {
namespace {

// 32 destination rows by 128 columns: a tile's source lines (128 rows of 96 bytes) and its
// destination rows (32 of 384 bytes) fit the first-level cache together. Measured best of the
// shapes tried at 640x480 and 1920x1080.
constexpr int32_t kTileRows = 32;
constexpr int32_t kTileCols = 128;
// One block: four destination rows of eight pixels, from eight source rows of four pixels.
// Eight pixels make a sixteen-byte and an eight-byte store: stores are what limits the copy.
constexpr int32_t kBlockRows = 4;
constexpr int32_t kBlockCols = 8;

// One source row of four pixels, widened to four 32-bit lanes.
template <bool kWideLoads>
AVROOTVIEW_SSSE3 inline __m128i LoadRow(const uint8_t* p) {
  const __m128i widen = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  return _mm_shuffle_epi8(LoadFourPixels<kWideLoads>(p), widen);
}

// Four source rows, `srcStep` apart from `src`, transposed: lane row m holds pixel m of each.
template <bool kWideLoads>
AVROOTVIEW_SSSE3 inline void LoadTransposed(const uint8_t* src, ptrdiff_t srcStep, __m128i& lanes0,
                                            __m128i& lanes1, __m128i& lanes2, __m128i& lanes3) {
  const __m128i row0 = LoadRow<kWideLoads>(src);
  const __m128i row1 = LoadRow<kWideLoads>(src + srcStep);
  const __m128i row2 = LoadRow<kWideLoads>(src + 2 * srcStep);
  const __m128i row3 = LoadRow<kWideLoads>(src + 3 * srcStep);
  const __m128i low01 = _mm_unpacklo_epi32(row0, row1);
  const __m128i high01 = _mm_unpackhi_epi32(row0, row1);
  const __m128i low23 = _mm_unpacklo_epi32(row2, row3);
  const __m128i high23 = _mm_unpackhi_epi32(row2, row3);
  lanes0 = _mm_unpacklo_epi64(low01, low23);
  lanes1 = _mm_unpackhi_epi64(low01, low23);
  lanes2 = _mm_unpacklo_epi64(high01, high23);
  lanes3 = _mm_unpackhi_epi64(high01, high23);
}

// Eight pixels from two lane rows of four, packed into one destination row of 24 bytes.
AVROOTVIEW_SSSE3 inline void StoreRow(uint8_t* p, __m128i first, __m128i second) {
  const __m128i packFirst = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m128i packSecondHead =
      _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 2, 4);
  const __m128i packSecondTail =
      _mm_setr_epi8(5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, -1, -1, -1, -1);
  _mm_storeu_si128(
      reinterpret_cast<__m128i*>(p),
      _mm_or_si128(_mm_shuffle_epi8(first, packFirst), _mm_shuffle_epi8(second, packSecondHead)));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 16), _mm_shuffle_epi8(second, packSecondTail));
}

// Turns one block, whose eight source rows start `srcStep` apart from `src`. A counter-clockwise
// turn reads its columns right to left, so its rows come out in reverse. Written out in full: a
// loop over arrays of vectors would keep them in memory.
template <bool kClockwise, bool kWideLoads>
AVROOTVIEW_SSSE3 inline void TurnBlock(uint8_t* dest, size_t destStride, const uint8_t* src,
                                       ptrdiff_t srcStep) {
  __m128i first0, first1, first2, first3, second0, second1, second2, second3;
  LoadTransposed<kWideLoads>(src, srcStep, first0, first1, first2, first3);
  LoadTransposed<kWideLoads>(src + 4 * srcStep, srcStep, second0, second1, second2, second3);
  const ptrdiff_t step =
      kClockwise ? static_cast<ptrdiff_t>(destStride) : -static_cast<ptrdiff_t>(destStride);
  uint8_t* top = kClockwise ? dest : dest + (kBlockRows - 1) * destStride;
  StoreRow(top, first0, second0);
  StoreRow(top + step, first1, second1);
  StoreRow(top + 2 * step, first2, second2);
  StoreRow(top + 3 * step, first3, second3);
}

// The blocks of one turn, in tiles.
template <bool kClockwise>
AVROOTVIEW_SSSE3 void TurnBlocks(const QuarterTurn& turn, int32_t rows, int32_t cols) {
  // Locals, not the record's fields: every store through the destination could change those,
  // as far as the compiler knows, and they would be read again after each one.
  uint8_t* const dest = turn.dest;
  const size_t destStride = turn.destStride;
  const uint8_t* const src = turn.src;
  const ptrdiff_t srcStep = SourceStep(turn);
  const ptrdiff_t blockStep = kBlockCols * srcStep;
  // A block's loads start at its source pixel and up to seven steps on: the last is the
  // furthest for a counter-clockwise turn, the first for a clockwise one. Sixteen-byte loads are
  // safe while the furthest one ends within the source.
  const ptrdiff_t furthestLoad = kClockwise ? 0 : (kBlockCols - 1) * srcStep;
  const auto wideLoadEnd = static_cast<ptrdiff_t>(SourceStride(turn) * turn.height) - furthestLoad -
                           static_cast<ptrdiff_t>(kVectorBytes);
  for (int32_t r0 = 0; r0 < rows; r0 += kTileRows) {
    const int32_t r1 = std::min(r0 + kTileRows, rows);
    for (int32_t c0 = 0; c0 < cols; c0 += kTileCols) {
      const int32_t c1 = std::min(c0 + kTileCols, cols);
      for (int32_t r = r0; r < r1; r += kBlockRows) {
        // The block's four source columns, left to right, belong to destination rows r to
        // r + 3 for a clockwise turn and r + 3 down to r for a counter-clockwise one.
        const uint8_t* const firstSource =
            SourcePixel(turn, kClockwise ? r : r + kBlockRows - 1, c0);
        uint8_t* const firstDest = dest + static_cast<size_t>(r) * destStride + kPixelBytes * c0;
        // By index: stepping a pointer on after the last block would leave the source.
        for (int32_t b = 0; b < (c1 - c0) / kBlockCols; ++b) {
          const uint8_t* s = firstSource + b * blockStep;
          uint8_t* d = firstDest + b * kBlockCols * kPixelBytes;
          if (s - src <= wideLoadEnd) {
            TurnBlock<kClockwise, true>(d, destStride, s, srcStep);
          } else {
            TurnBlock<kClockwise, false>(d, destStride, s, srcStep);
          }
        }
      }
    }
  }
}

}  // namespace

AVROOTVIEW_SSSE3 void CopyQuarterTurnBlocksSsse3(const QuarterTurn& turn, int32_t rows,
                                                 int32_t cols) {
  if (turn.clockwise) {
    TurnBlocks<true>(turn, rows, cols);
  } else {
    TurnBlocks<false>(turn, rows, cols);
  }
}

}  // namespace korvane::av

#endif  // AVROOTVIEW_X86
