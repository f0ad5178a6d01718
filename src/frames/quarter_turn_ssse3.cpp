#include "frames/quarter_turn_ssse3.h"

#if defined(AVROOTVIEW_FRAMES_HAVE_SSSE3)

#include <immintrin.h>

#include <algorithm>
#include <cstring>

// Only these functions carry SSSE3 code, so the rest of the module runs on any x86.
#define AVROOTVIEW_SSSE3 __attribute__((target("ssse3")))

namespace korvane::av {
namespace {

// 32 x 32 pixels: a tile's source lines and destination rows fit the first-level cache together.
constexpr int32_t kTile = 32;
// One block: four rows of four pixels, twelve bytes a row.
constexpr int32_t kBlock = 4;
constexpr size_t kVectorBytes = 16;

AVROOTVIEW_SSSE3 inline __m128i LoadVector(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Twelve bytes and no more, for the blocks whose sixteen-byte load would run past the source.
AVROOTVIEW_SSSE3 inline __m128i LoadTwelve(const uint8_t* p) {
  int32_t tail;
  std::memcpy(&tail, p + 8, sizeof tail);
  return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                            _mm_cvtsi32_si128(tail));
}

AVROOTVIEW_SSSE3 inline void StoreTwelve(uint8_t* p, __m128i v) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
  const int32_t tail = _mm_cvtsi128_si32(_mm_srli_si128(v, 8));
  std::memcpy(p + 8, &tail, sizeof tail);
}

// Turns one block. Source rows are `srcStep` apart from `src`; each is widened to four 32-bit
// lanes, the 4 x 4 lanes are transposed, and each lane row is packed back into a destination
// row. A counter-clockwise turn reads its columns right to left, so its rows come out in reverse.
template <bool kWideLoads>
AVROOTVIEW_SSSE3 inline void TurnBlock(uint8_t* dest, size_t destStride, const uint8_t* src,
                                       ptrdiff_t srcStep, bool clockwise) {
  const __m128i widen = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  __m128i rows[kBlock];
  for (int k = 0; k < kBlock; ++k) {
    const uint8_t* p = src + k * srcStep;
    rows[k] = _mm_shuffle_epi8(kWideLoads ? LoadVector(p) : LoadTwelve(p), widen);
  }
  const __m128i low01 = _mm_unpacklo_epi32(rows[0], rows[1]);
  const __m128i high01 = _mm_unpackhi_epi32(rows[0], rows[1]);
  const __m128i low23 = _mm_unpacklo_epi32(rows[2], rows[3]);
  const __m128i high23 = _mm_unpackhi_epi32(rows[2], rows[3]);
  const __m128i lanes[kBlock] = {_mm_unpacklo_epi64(low01, low23), _mm_unpackhi_epi64(low01, low23),
                                 _mm_unpacklo_epi64(high01, high23),
                                 _mm_unpackhi_epi64(high01, high23)};
  for (int m = 0; m < kBlock; ++m) {
    StoreTwelve(dest + m * destStride,
                _mm_shuffle_epi8(lanes[clockwise ? m : kBlock - 1 - m], pack));
  }
}

}  // namespace

bool CpuHasSsse3() { return __builtin_cpu_supports("ssse3"); }

AVROOTVIEW_SSSE3 void CopyQuarterTurnBlocksSsse3(const QuarterTurn& turn, int32_t rows,
                                                 int32_t cols) {
  const ptrdiff_t srcStep = SourceStep(turn);
  const size_t srcBytes = SourceStride(turn) * static_cast<size_t>(turn.height);
  // The block's four loads start here and at one, two and three steps on; the last step is
  // the furthest for a counter-clockwise turn, the start for a clockwise one.
  const size_t furthestLoad = turn.clockwise ? 0 : 3 * static_cast<size_t>(srcStep);
  for (int32_t r0 = 0; r0 < rows; r0 += kTile) {
    const int32_t r1 = std::min(r0 + kTile, rows);
    for (int32_t c0 = 0; c0 < cols; c0 += kTile) {
      const int32_t c1 = std::min(c0 + kTile, cols);
      for (int32_t r = r0; r < r1; r += kBlock) {
        // The block's four source columns, left to right, belong to destination rows r to
        // r + 3 for a clockwise turn and r + 3 down to r for a counter-clockwise one.
        const int32_t leftmostRow = turn.clockwise ? r : r + kBlock - 1;
        uint8_t* d = turn.dest + static_cast<size_t>(r) * turn.destStride;
        for (int32_t c = c0; c < c1; c += kBlock) {
          const uint8_t* s = SourcePixel(turn, leftmostRow, c);
          const size_t end = static_cast<size_t>(s - turn.src) + furthestLoad + kVectorBytes;
          if (end <= srcBytes) {
            TurnBlock<true>(d + kPixelBytes * c, turn.destStride, s, srcStep, turn.clockwise);
          } else {
            TurnBlock<false>(d + kPixelBytes * c, turn.destStride, s, srcStep, turn.clockwise);
          }
        }
      }
    }
  }
}

}  // namespace korvane::av

#endif
