#include "frames/rotate_x86.h"

#ifdef AVROOTVIEW_AVX512

#include "frames/avx512_pixels.h"
#include "frames/pixel_run.h"

namespace korvane::av {
namespace {

// The first `count` pixels of `pixels`, at most sixteen, in reverse order.
AVROOTVIEW_AVX512 inline __m512i Reversed(__m512i pixels, int32_t count) {
  // For sixteen; fewer start as many pixels lower.
  alignas(64) static constexpr uint8_t kReverse[64] = {
      45, 46, 47, 42, 43, 44, 39, 40, 41, 36, 37, 38, 33, 34, 35, 30, 31, 32, 27, 28, 29, 24,
      25, 26, 21, 22, 23, 18, 19, 20, 15, 16, 17, 12, 13, 14, 9,  10, 11, 6,  7,  8,  3,  4,
      5,  0,  1,  2,  63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};
  const __m512i shift = _mm512_set1_epi8(static_cast<char>(kPixelBytes * (kAvx512Pixels - count)));
  return _mm512_permutexvar_epi8(_mm512_sub_epi8(_mm512_load_si512(kReverse), shift), pixels);
}

}  // namespace

// Reads the source from its first byte to its last, and writes each destination row from its end
// back: walked the other way round, reading backwards, the copy ran up to 40% slower on frames
// the cache cannot hold, the processor's own prefetching working against it.
AVROOTVIEW_AVX512 void CopyHalfTurnAvx512(uint8_t* dest, size_t destStride, const uint8_t* src,
                                          int32_t width, int32_t height) {
  const size_t rowBytes = kPixelBytes * static_cast<size_t>(width);
  const size_t srcBytes = rowBytes * static_cast<size_t>(height);
  const int32_t whole = width / kAvx512Pixels * kAvx512Pixels;
  const int32_t rest = width - whole;
  for (int32_t row = 0; row < height; ++row) {
    const uint8_t* const srcRow = src + static_cast<size_t>(row) * rowBytes;
    uint8_t* const destRow = dest + static_cast<size_t>(height - 1 - row) * destStride;
    // The destination row ends with the source row's first pixels.
    if (rest != 0) {
      StorePixels(destRow + kPixelBytes * size_t(whole),
                  Reversed(LoadPixels(srcRow, rest, false), rest), rest);
    }
    // Destination pixels [n, n + 16) are source pixels [width - n - 16, width - n), backwards.
    for (int32_t n = whole - kAvx512Pixels; n >= 0; n -= kAvx512Pixels) {
      const uint8_t* s = srcRow + kPixelBytes * size_t(width - n - kAvx512Pixels);
      const __m512i pixels =
          LoadPixels(s, kAvx512Pixels, size_t(s - src) + kAvx512Bytes <= srcBytes);
      StoreSixteen(destRow + kPixelBytes * size_t(n), Reversed(pixels, kAvx512Pixels), false);
    }
  }
}

}  // namespace korvane::av

#endif  // AVROOTVIEW_AVX512
