// Loads and stores of sixteen three-byte pixels, 48 bytes, for the AVX-512 kernels. Only for
// files that are compiled for x86-64.
#ifndef AVROOTVIEW_FRAMES_AVX512_PIXELS_H
#define AVROOTVIEW_FRAMES_AVX512_PIXELS_H

#include <cstddef>
#include <cstdint>

#include "cpu/cpu_features.h"
#include "cpu/x86_intrinsics.h"

namespace korvane::av {

constexpr int32_t kAvx512Pixels = 16;
constexpr size_t kAvx512Bytes = 64;

// The bytes of the first `pixels` pixels, at most sixteen.
inline __mmask64 PixelMask(int32_t pixels) { return (__mmask64{1} << (3 * pixels)) - 1; }

// `pixels` pixels from `p`, the rest of the vector zero. A plain load, which reads the whole
// vector, when `wide`: the processor makes a masked load that misses the cache much slower.
AVROOTVIEW_AVX512 inline __m512i LoadPixels(const uint8_t* p, int32_t pixels, bool wide) {
  return wide ? _mm512_loadu_si512(p) : _mm512_maskz_loadu_epi8(PixelMask(pixels), p);
}

// Eight pixels, 24 bytes, in a 32-byte vector: as LoadPixels, for the first `pixels` pixels of
// `p` (none when not positive, at most eight), or a plain 32-byte load when `wide`.
AVROOTVIEW_AVX512 inline __m256i LoadEightPixels(const uint8_t* p, int32_t pixels, bool wide) {
  if (wide) return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const int32_t count = pixels < 0 ? 0 : pixels > 8 ? 8 : pixels;
  return _mm256_maskz_loadu_epi8(static_cast<__mmask32>(PixelMask(count)), p);
}

// Sixteen pixels to `p`, and nothing after them. `masked` makes it one masked store, which
// costs fewer instructions than a 32- and a 16-byte store but runs slower when the destination's
// lines are not in the cache.
AVROOTVIEW_AVX512 inline void StoreSixteen(uint8_t* p, __m512i v, bool masked) {
  if (masked) {
    _mm512_mask_storeu_epi8(p, PixelMask(kAvx512Pixels), v);
    return;
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm512_castsi512_si256(v));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 32), _mm512_extracti32x4_epi32(v, 2));
}

// The first `pixels` pixels of `v`, fewer than sixteen, to `p`, and nothing after them.
AVROOTVIEW_AVX512 inline void StorePixels(uint8_t* p, __m512i v, int32_t pixels) {
  _mm512_mask_storeu_epi8(p, PixelMask(pixels), v);
}

}  // namespace korvane::av

#endif  // AVROOTVIEW_FRAMES_AVX512_PIXELS_H
