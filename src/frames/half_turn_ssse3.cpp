#include "frames/rotate_ssse3.h"

#ifdef AVROOTVIEW_X86

#include "frames/pixel_run.h"
#include "frames/ssse3_pixels.h"

namespace korvane::av {
namespace {

constexpr int32_t kChunk = 4;

// One destination row from the source row `srcRow` read backwards, four pixels at a time: the
// four ending at each step are loaded and their order reversed. Sixteen-byte loads read four
// bytes past their pixels, which only the source's last row has nowhere to go.
template <bool kWideLoads>
AVROOTVIEW_SSSE3 void HalfTurnRow(uint8_t* dest, const uint8_t* srcRow, int32_t width) {
  const __m128i reverse = _mm_setr_epi8(9, 10, 11, 6, 7, 8, 3, 4, 5, 0, 1, 2, -1, -1, -1, -1);
  const int32_t chunks = width / kChunk;
  const uint8_t* s = srcRow + kPixelBytes * static_cast<size_t>(width);
  for (int32_t k = 0; k < chunks; ++k, dest += kChunk * kPixelBytes) {
    s -= kChunk * kPixelBytes;
    StoreTwelve(dest, _mm_shuffle_epi8(LoadFourPixels<kWideLoads>(s), reverse));
  }
  // The last pixels of the row are the source row's first ones, counted backwards.
  const int32_t rest = width - chunks * kChunk;
  // A width that is a multiple of four leaves no pixels, and the pointer below would lie
  // before the row.
  if (rest == 0) return;
  CopyPixelRun(dest, srcRow + kPixelBytes * static_cast<size_t>(rest - 1),
               -static_cast<ptrdiff_t>(kPixelBytes), rest, 0);
}

}  // namespace

void CopyHalfTurnSsse3(uint8_t* dest, size_t destStride, const uint8_t* src, int32_t width,
                       int32_t height) {
  const size_t rowBytes = kPixelBytes * static_cast<size_t>(width);
  // The top destination row is the source's last row.
  HalfTurnRow<false>(dest, src + static_cast<size_t>(height - 1) * rowBytes, width);
  for (int32_t r = 1; r < height; ++r) {
    HalfTurnRow<true>(dest + static_cast<size_t>(r) * destStride,
                      src + static_cast<size_t>(height - 1 - r) * rowBytes, width);
  }
}

}  // namespace korvane::av

#endif  // AVROOTVIEW_X86
