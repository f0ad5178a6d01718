// Row loops for x86 processors, each set for a processor that has its extension; the caller
// checks at run time.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_ROWS_X86_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_ROWS_X86_H

#include "compose/drawing/soft/dib/dib_rows.h"
#include "cpu/cpu_features.h"

#ifdef AVROOTVIEW_X86

#include <immintrin.h>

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

// Filters and blends as 16-bit multiply-adds of tap pairs; block means from column totals.
const DibRowKernels& Sse2RowKernels();
// The SSE2 set with copies that move four pixels a byte shuffle, and block means 2 to 4 pixels
// wide that total the neighbours of a shuffle in one multiply-add.
const DibRowKernels& Ssse3RowKernels();

}  // namespace korvane::av::drawing::soft

#endif
#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_ROWS_X86_H
