#include "compose/drawing/soft/dib_rows_x86.h"

#ifdef AVROOTVIEW_DIB_ROWS_X86

#include <immintrin.h>

#define AVROOTVIEW_SSSE3 __attribute__((target("ssse3")))

namespace korvane::av::drawing::soft {

namespace {

AVROOTVIEW_SSSE3 inline void Store(uint8_t* at, __m128i value) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), value);
}

AVROOTVIEW_SSSE3 void CopyRow(const uint8_t* src, int32_t pixels, uint8_t* dest) {
  // Spreads the 12 bytes of four pixels to 16, the fourth byte of each zero.
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  int32_t i = 0;
  // Sixteen pixels are three whole vectors, so nothing past the row is read.
  for (; i + 16 <= pixels; i += 16, src += 48, dest += 64) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 32));
    // Four stores written out: an array of the four vectors would pass through the stack.
    Store(dest, _mm_shuffle_epi8(a, spread));
    Store(dest + 16, _mm_shuffle_epi8(_mm_alignr_epi8(b, a, 12), spread));
    Store(dest + 32, _mm_shuffle_epi8(_mm_alignr_epi8(c, b, 8), spread));
    Store(dest + 48, _mm_shuffle_epi8(_mm_srli_si128(c, 4), spread));
  }
  PortableRowKernels().copy(src, pixels - i, dest);
}

}  // namespace

const DibRowKernels& Ssse3RowKernels() {
  static const DibRowKernels kernels = [] {
    DibRowKernels set = Sse2RowKernels();
    set.name = "ssse3";
    set.copy = CopyRow;
    return set;
  }();
  return kernels;
}

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_DIB_ROWS_X86
