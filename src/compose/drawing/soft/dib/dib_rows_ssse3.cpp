#include "compose/drawing/soft/dib/dib_rows_x86.h"

#ifdef AVROOTVIEW_X86

#include <immintrin.h>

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

AVROOTVIEW_SSSE3 inline __m128i Load(const uint8_t* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// Block means of kAcross pixels from two shuffled loads a step: each shuffle puts the channels
// of neighbouring pixels side by side, a multiply-add with ones totals them over every row, and
// the layout turns the two totals into means. Layouts give the pixels a step, the byte of the
// second load, and the pixels that must follow a step because a load reads past its blocks.
//
// Two blocks of 3 or 4 a step, one a load: the shuffle makes a block's channels pairs (a block
// of 3 pairs its third pixel with a zero), and a horizontal add totals the pairs.
template <int kAcross>
struct BoxLayout {
  static_assert(kAcross == 3 || kAcross == 4);
  static constexpr int32_t kPixels = 2;
  static constexpr size_t kSecondLoad = 3 * kAcross;
  static constexpr int32_t kFollowing = 1;
  AVROOTVIEW_SSSE3 static __m128i FirstShuffle() {
    return kAcross == 3 ? _mm_setr_epi8(0, 3, 6, -1, 1, 4, 7, -1, 2, 5, 8, -1, -1, -1, -1, -1)
                        : _mm_setr_epi8(0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 11, -1, -1, -1, -1);
  }
  AVROOTVIEW_SSSE3 static __m128i SecondShuffle() { return FirstShuffle(); }
  AVROOTVIEW_SSSE3 static void Write(__m128i first, __m128i second, const DibBox& box,
                                     uint8_t* dest) {
    const __m128i means = BoxMeans(_mm_hadd_epi16(first, second), box);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dest), _mm_packus_epi16(means, means));
  }
};

// Four blocks of 2 a step: a load's shuffle makes two blocks' blue, green, red and 0 pairs.
template <>
struct BoxLayout<2> {
  static constexpr int32_t kPixels = 4;
  static constexpr size_t kSecondLoad = 8;  // so as to end on the step's last byte
  static constexpr int32_t kFollowing = 0;
  AVROOTVIEW_SSSE3 static __m128i FirstShuffle() {
    return _mm_setr_epi8(0, 3, 1, 4, 2, 5, -1, -1, 6, 9, 7, 10, 8, 11, -1, -1);
  }
  AVROOTVIEW_SSSE3 static __m128i SecondShuffle() {
    return _mm_setr_epi8(4, 7, 5, 8, 6, 9, -1, -1, 10, 13, 11, 14, 12, 15, -1, -1);
  }
  AVROOTVIEW_SSSE3 static void Write(__m128i first, __m128i second, const DibBox& box,
                                     uint8_t* dest) {
    Store(dest, _mm_packus_epi16(BoxMeans(first, box), BoxMeans(second, box)));
  }
};

// kDown is the row count when known at compile time, 0 when it is not.
template <int kAcross, int kDown>
AVROOTVIEW_SSSE3 void BoxRowShuffled(const uint8_t* const* rows, const DibBox& box, int32_t pixels,
                                     uint8_t* dest) {
  using Layout = BoxLayout<kAcross>;
  const int32_t down = kDown ? kDown : box.down;
  // Local copies of known rows: stores to `dest` could otherwise alias the row pointers and force
  // them to be reloaded.
  const uint8_t* known[kDown ? kDown : 1];
  for (int32_t t = 0; t < kDown; ++t) known[t] = rows[t];
  const uint8_t* const* source = kDown ? known : rows;
  const size_t readEnd = 3 * size_t(kAcross) * size_t(pixels);
  const __m128i firstShuffle = Layout::FirstShuffle();
  const __m128i secondShuffle = Layout::SecondShuffle();
  const __m128i ones = _mm_set1_epi8(1);
  int32_t i = 0;
  for (; i + Layout::kPixels + Layout::kFollowing <= pixels; i += Layout::kPixels) {
    const size_t at = 3 * size_t(kAcross) * size_t(i);
    const bool ahead = at + kBoxReadAhead < readEnd;
    __m128i first = _mm_setzero_si128(), second = first;
    for (int32_t t = 0; t < down; ++t) {
      const uint8_t* row = source[t] + at;
      if (ahead) _mm_prefetch(reinterpret_cast<const char*>(row + kBoxReadAhead), _MM_HINT_T0);
      first =
          _mm_add_epi16(first, _mm_maddubs_epi16(_mm_shuffle_epi8(Load(row), firstShuffle), ones));
      second = _mm_add_epi16(
          second, _mm_maddubs_epi16(
                      _mm_shuffle_epi8(Load(row + Layout::kSecondLoad), secondShuffle), ones));
    }
    Layout::Write(first, second, box, dest + 4 * size_t(i));
  }
  for (; i < pixels; ++i) BoxPixel(rows, box, i, dest + 4 * size_t(i));
}

// Square blocks, the usual shrinks, get their row count at compile time.
template <int kAcross>
AVROOTVIEW_SSSE3 void BoxRowAcross(const uint8_t* const* rows, const DibBox& box, int32_t pixels,
                                   uint8_t* dest) {
  if (box.down == kAcross) return BoxRowShuffled<kAcross, kAcross>(rows, box, pixels, dest);
  BoxRowShuffled<kAcross, 0>(rows, box, pixels, dest);
}

AVROOTVIEW_SSSE3 void BoxRow(const uint8_t* const* rows, const DibBox& box, int32_t pixels,
                             uint8_t* dest) {
  switch (box.across) {
    case 2:
      return BoxRowAcross<2>(rows, box, pixels, dest);
    case 3:
      return BoxRowAcross<3>(rows, box, pixels, dest);
    case 4:
      return BoxRowAcross<4>(rows, box, pixels, dest);
    default:
      return Sse2RowKernels().box(rows, box, pixels, dest);
  }
}

}  // namespace

const DibRowKernels& Ssse3RowKernels() {
  static const DibRowKernels kernels = [] {
    DibRowKernels set = Sse2RowKernels();
    set.name = "ssse3";
    set.copy = CopyRow;
    set.box = BoxRow;
    return set;
  }();
  return kernels;
}

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_X86
