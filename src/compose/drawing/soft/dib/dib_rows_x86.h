// Row loops for x86 processors, each set for a processor that has its extension; the caller
// checks at run time.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_ROWS_X86_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_ROWS_X86_H

#include "compose/drawing/soft/dib/dib_rows.h"
#include "cpu/cpu_features.h"

#ifdef AVROOTVIEW_X86

#include "cpu/x86_intrinsics.h"

namespace korvane::av::drawing::soft {

// The rounded means of block totals in sixteen-bit lanes; lanes 3 and 7 come out 0.
AVROOTVIEW_SSE2 inline __m128i BoxMeans(__m128i totals, const DibBox& box) {
  const __m128i keepThree = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i rounded = _mm_add_epi16(totals, _mm_set1_epi16(static_cast<int16_t>(box.half)));
  const __m128i means =
      _mm_srl_epi16(_mm_mulhi_epu16(rounded, _mm_set1_epi16(static_cast<int16_t>(box.multiplier))),
                    _mm_cvtsi32_si128(box.shift));
  return _mm_and_si128(means, keepThree);
}

// The portable set's blend of the same value types, for blends too steep for a set's own.
inline void PortableBlend(const uint8_t* const* rows, const uint16_t* weights, int32_t count,
                          size_t values, uint16_t* dest) {
  PortableRowKernels().blend8To16(rows, weights, count, values, dest);
}
inline void PortableBlend(const uint16_t* const* rows, const uint16_t* weights, int32_t count,
                          size_t values, uint8_t* dest) {
  PortableRowKernels().blend16To8(rows, weights, count, values, dest);
}

// Rows of a blend in pairs, the two weights side by side in one 32-bit value for a 16-bit
// multiply-add of values interleaved lane by lane; an odd row out is paired with itself at
// weight 0. The pairs live on the stack, as the blends run once a destination row.
template <typename In>
struct RowPair {
  const In* a;
  const In* b;
  uint32_t weights;
};

constexpr int32_t kMostRowPairs = 64;

// Fills `pairs` and gives their count; 0 for more rows than they hold, which are rare shrinks.
template <typename In>
size_t PairRows(const In* const* rows, const uint16_t* weights, int32_t count,
                RowPair<In> (&pairs)[kMostRowPairs]) {
  if (count > 2 * kMostRowPairs) return 0;
  size_t pairCount = 0;
  for (int32_t t = 0; t < count; t += 2) {
    const bool both = t + 1 < count;
    pairs[pairCount++] = {rows[t], rows[both ? t + 1 : t],
                          weights[t] | uint32_t(both ? weights[t + 1] : 0) << 16};
  }
  return pairCount;
}

// Runs Rows::Row<kAcross, kDown> for a block kFirst to 4 pixels wide, kDown the block's height
// for a square one and 0 for any other; false, running nothing, for a wider or narrower block.
template <typename Rows, int kFirst, int kAcross = kFirst>
bool BoxRowOfWidth(const uint8_t* const* rows, const DibBox& box, int32_t pixels, uint8_t* dest) {
  if constexpr (kAcross > 4) {
    return false;
  } else {
    if (box.across != kAcross) {
      return BoxRowOfWidth<Rows, kFirst, kAcross + 1>(rows, box, pixels, dest);
    }
    // Square blocks, the usual shrinks, get their row count at compile time.
    if (box.down == kAcross) {
      Rows::template Row<kAcross, kAcross>(rows, box, pixels, dest);
    } else {
      Rows::template Row<kAcross, 0>(rows, box, pixels, dest);
    }
    return true;
  }
}

// Filters and blends as 16-bit multiply-adds of tap pairs; block means from column totals.
const DibRowKernels& Sse2RowKernels();
// The SSE2 set with copies that move four pixels a byte shuffle, and block means 2 to 4 pixels
// wide that total the neighbours of a shuffle in one multiply-add.
const DibRowKernels& Ssse3RowKernels();

#ifdef AVROOTVIEW_AVX512
// The SSSE3 set with copies, blends and block means of 64-byte vectors, and filters that gather
// the taps of four destination pixels with one byte permute.
const DibRowKernels& Avx512RowKernels();
#endif

}  // namespace korvane::av::drawing::soft

#endif
#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_ROWS_X86_H
