// Vector helpers shared by the SSSE3 kernels: loads and stores of four three-byte pixels.
// Only for files that are compiled for x86.
#ifndef AVROOTVIEW_FRAMES_SSSE3_PIXELS_H
#define AVROOTVIEW_FRAMES_SSSE3_PIXELS_H

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cpu/cpu_features.h"

namespace korvane::av {

constexpr size_t kVectorBytes = 16;

AVROOTVIEW_SSSE3 inline __m128i LoadVector(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Twelve bytes and no more, where a sixteen-byte load would run past the source.
AVROOTVIEW_SSSE3 inline __m128i LoadTwelve(const uint8_t* p) {
  int32_t tail;
  std::memcpy(&tail, p + 8, sizeof tail);
  return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                            _mm_cvtsi32_si128(tail));
}

// Four pixels from `p`: sixteen bytes when `wide`, else exactly twelve.
template <bool kWide>
AVROOTVIEW_SSSE3 inline __m128i LoadFourPixels(const uint8_t* p) {
  return kWide ? LoadVector(p) : LoadTwelve(p);
}

// Twelve bytes as two overlapping eight-byte stores, which agree on the four in the middle.
AVROOTVIEW_SSSE3 inline void StoreTwelve(uint8_t* p, __m128i v) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 4), _mm_srli_si128(v, 4));
}

}  // namespace korvane::av

#endif  // AVROOTVIEW_FRAMES_SSSE3_PIXELS_H
