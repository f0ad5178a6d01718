#include "compose/drawing/soft/dib/dib_rows_x86.h"

#ifdef AVROOTVIEW_X86

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "compose/drawing/soft/dib/dib_row_math.h"

namespace korvane::av::drawing::soft {

namespace {

// A pixel as four 16-bit lanes in the low half: blue, green, red and one that is ignored.
// Reads one byte, or one value, past the pixel.
AVROOTVIEW_SSE2 inline __m128i TapPixel(const uint8_t* pixel) {
  int32_t bytes;
  std::memcpy(&bytes, pixel, 4);
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), _mm_setzero_si128());
}

AVROOTVIEW_SSE2 inline __m128i TapPixel(const uint16_t* pixel) {
  return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel));
}

// Two weights side by side in every 32-bit lane, for pixels interleaved lane by lane.
AVROOTVIEW_SSE2 inline __m128i WeightPair(uint16_t first, uint16_t second) {
  return _mm_set1_epi32(static_cast<int>(first | uint32_t(second) << 16));
}

AVROOTVIEW_SSE2 inline void StorePixel(__m128i sums, uint8_t* dest) {
  const __m128i words = _mm_packs_epi32(sums, sums);
  const int32_t pixel = _mm_cvtsi128_si32(_mm_packus_epi16(words, words)) & 0x00FFFFFF;
  std::memcpy(dest, &pixel, 4);
}

AVROOTVIEW_SSE2 inline void StorePixel(__m128i sums, uint16_t* dest) {
  const __m128i keepThree = _mm_set_epi32(0, 0, 0xFFFF, -1);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(dest),
                   _mm_and_si128(_mm_packs_epi32(sums, sums), keepThree));
}

// kCount is the tap count when known at compile time, 0 when it is not.
template <int kCount, typename In, typename Out>
AVROOTVIEW_SSE2 void FilterPixels(const In* src, const DibTaps& columns, Out* dest) {
  const int32_t count = kCount ? kCount : columns.count;
  const size_t pixels = columns.first.size();
  // Locals: stores to `dest` could otherwise alias the tables and force them to be reloaded.
  const int32_t* first = columns.first.data();
  const uint16_t* weights = columns.weights.data();
  const __m128i half = _mm_set1_epi32(static_cast<int>(RoundingHalf<In, Out>()));
  // A byte pixel is read with the byte after it, which the last pixel of the span may not
  // have: positions that reach it take the plain loop.
  const int32_t wideEnd = sizeof(In) == 1 ? columns.span - count : columns.span;
  for (size_t i = 0; i < pixels; ++i, weights += count) {
    const In* tap = src + 3 * size_t(first[i]);
    if (first[i] >= wideEnd) {
      FilterPixel(tap, weights, size_t(count), dest + 4 * i);
      continue;
    }
    __m128i sums = half;
    int32_t t = 0;
    for (; t + 1 < count; t += 2, tap += 6) {
      const __m128i pair = _mm_unpacklo_epi16(TapPixel(tap), TapPixel(tap + 3));
      sums = _mm_add_epi32(sums, _mm_madd_epi16(pair, WeightPair(weights[t], weights[t + 1])));
    }
    if (t < count) {
      const __m128i alone = _mm_unpacklo_epi16(TapPixel(tap), TapPixel(tap));
      sums = _mm_add_epi32(sums, _mm_madd_epi16(alone, WeightPair(weights[t], 0)));
    }
    StorePixel(_mm_srai_epi32(sums, DropBits<In, Out>()), dest + 4 * i);
  }
}

AVROOTVIEW_SSE2 inline __m128i Load(const void* at) {
  return _mm_loadu_si128(static_cast<const __m128i*>(at));
}

AVROOTVIEW_SSE2 inline __m128i MultiplyAdd(__m128i sum, __m128i pairs, __m128i weights) {
  return _mm_add_epi32(sum, _mm_madd_epi16(pairs, weights));
}

// Sixteen values at a time: value k of a row pair is interleaved with value k of the other,
// so that each 32-bit lane of a multiply-add holds one value's sum over the pair.
struct Block {
  __m128i sum0, sum1, sum2, sum3;

  AVROOTVIEW_SSE2 void Add(const uint8_t* a, const uint8_t* b, __m128i weights) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_unpacklo_epi8(Load(a), Load(b));
    const __m128i high = _mm_unpackhi_epi8(Load(a), Load(b));
    sum0 = MultiplyAdd(sum0, _mm_unpacklo_epi8(low, zero), weights);
    sum1 = MultiplyAdd(sum1, _mm_unpackhi_epi8(low, zero), weights);
    sum2 = MultiplyAdd(sum2, _mm_unpacklo_epi8(high, zero), weights);
    sum3 = MultiplyAdd(sum3, _mm_unpackhi_epi8(high, zero), weights);
  }

  AVROOTVIEW_SSE2 void Add(const uint16_t* a, const uint16_t* b, __m128i weights) {
    const __m128i a0 = Load(a), a1 = Load(a + 8), b0 = Load(b), b1 = Load(b + 8);
    sum0 = MultiplyAdd(sum0, _mm_unpacklo_epi16(a0, b0), weights);
    sum1 = MultiplyAdd(sum1, _mm_unpackhi_epi16(a0, b0), weights);
    sum2 = MultiplyAdd(sum2, _mm_unpacklo_epi16(a1, b1), weights);
    sum3 = MultiplyAdd(sum3, _mm_unpackhi_epi16(a1, b1), weights);
  }

  template <int kDrop>
  AVROOTVIEW_SSE2 void Store(uint16_t* dest) const {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest),
                     _mm_packs_epi32(_mm_srai_epi32(sum0, kDrop), _mm_srai_epi32(sum1, kDrop)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + 8),
                     _mm_packs_epi32(_mm_srai_epi32(sum2, kDrop), _mm_srai_epi32(sum3, kDrop)));
  }

  template <int kDrop>
  AVROOTVIEW_SSE2 void Store(uint8_t* dest) const {
    const __m128i low = _mm_packs_epi32(_mm_srai_epi32(sum0, kDrop), _mm_srai_epi32(sum1, kDrop));
    const __m128i high = _mm_packs_epi32(_mm_srai_epi32(sum2, kDrop), _mm_srai_epi32(sum3, kDrop));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), _mm_packus_epi16(low, high));
  }
};

// Rows go in pairs; an odd row out is paired with itself at weight 0.
template <typename In>
struct RowPair {
  const In* a;
  const In* b;
  __m128i weights;
};

// kPairs is the pair count when known at compile time, 0 when it is not.
template <size_t kPairs, typename In, typename Out>
AVROOTVIEW_SSE2 void BlendPairs(const RowPair<In>* pairs, size_t pairCount, size_t values,
                                Out* dest) {
  const size_t count = kPairs ? kPairs : pairCount;
  const __m128i half = _mm_set1_epi32(static_cast<int>(RoundingHalf<In, Out>()));
  for (size_t i = 0; i + 16 <= values; i += 16) {
    Block block{half, half, half, half};
    for (size_t p = 0; p < count; ++p) block.Add(pairs[p].a + i, pairs[p].b + i, pairs[p].weights);
    block.template Store<DropBits<In, Out>()>(dest + i);
  }
}

// Not vectorised, but a pixel moves as one 32-bit word.
void PickRow(const uint8_t* src, const DibTaps& columns, uint8_t* dest) {
  for (size_t i = 0; i < columns.first.size(); ++i) {
    const uint8_t* pixel = src + 3 * size_t(columns.first[i]);
    uint32_t word = 0;
    // A whole word takes the next pixel's first byte too, which the span's last pixel lacks.
    if (columns.first[i] + 1 < columns.span) {
      std::memcpy(&word, pixel, 4);
      word &= 0x00FFFFFF;
    } else {
      std::memcpy(&word, pixel, 3);
    }
    std::memcpy(dest + 4 * i, &word, 4);
  }
}

// Value i of `sums`, for `values` values, is the total of value `at` + i of the rows.
AVROOTVIEW_SSE2 void SumColumns(const uint8_t* const* rows, int32_t count, size_t at, size_t values,
                                uint16_t* sums) {
  const __m128i zero = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 16 <= values; i += 16) {
    __m128i low = zero, high = zero;
    for (int32_t t = 0; t < count; ++t) {
      const __m128i bytes = Load(rows[t] + at + i);
      low = _mm_add_epi16(low, _mm_unpacklo_epi8(bytes, zero));
      high = _mm_add_epi16(high, _mm_unpackhi_epi8(bytes, zero));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i + 8), high);
  }
  for (; i < values; ++i) {
    uint32_t sum = 0;
    for (int32_t t = 0; t < count; ++t) sum += rows[t][at + i];
    sums[i] = static_cast<uint16_t>(sum);
  }
}

// The channel totals of the `across` pixels at `sums`, in the low four lanes, the fourth not
// cleared: it reads one value past the last pixel.
AVROOTVIEW_SSE2 inline __m128i SumAcross(const uint16_t* sums, int32_t across) {
  __m128i total = TapPixel(sums);
  for (int32_t k = 1; k < across; ++k) total = _mm_add_epi16(total, TapPixel(sums + 3 * k));
  return total;
}

// Columns first, in chunks that stay in the first-level cache, then the totals across.
AVROOTVIEW_SSE2 void BoxRow(const uint8_t* const* rows, const DibBox& box, int32_t pixels,
                            uint8_t* dest) {
  constexpr size_t kValues = 3072;
  uint16_t sums[kValues + 1];  // SumAcross reads one value past a chunk
  const size_t pixelValues = 3 * size_t(box.across);
  const int32_t chunk = static_cast<int32_t>(kValues / pixelValues);
  for (int32_t from = 0; from < pixels; from += chunk) {
    const int32_t count = std::min(chunk, pixels - from);
    SumColumns(rows, box.down, size_t(from) * pixelValues, size_t(count) * pixelValues, sums);
    sums[size_t(count) * pixelValues] = 0;
    uint8_t* out = dest + 4 * size_t(from);
    int32_t i = 0;
    for (; i + 2 <= count; i += 2, out += 8) {
      const __m128i totals =
          _mm_unpacklo_epi64(SumAcross(sums + i * pixelValues, box.across),
                             SumAcross(sums + (i + 1) * pixelValues, box.across));
      const __m128i means = BoxMeans(totals, box);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(means, means));
    }
    if (i < count) {
      const __m128i means = BoxMeans(SumAcross(sums + i * pixelValues, box.across), box);
      const int32_t pixel = _mm_cvtsi128_si32(_mm_packus_epi16(means, means));
      std::memcpy(out, &pixel, 4);
    }
  }
}

// The portable set's blend of the same value types.
inline void PortableBlend(const uint8_t* const* rows, const uint16_t* weights, int32_t count,
                          size_t values, uint16_t* dest) {
  PortableRowKernels().blend8To16(rows, weights, count, values, dest);
}
inline void PortableBlend(const uint16_t* const* rows, const uint16_t* weights, int32_t count,
                          size_t values, uint8_t* dest) {
  PortableRowKernels().blend16To8(rows, weights, count, values, dest);
}

struct Sse2Rows {
  template <typename In, typename Out>
  AVROOTVIEW_SSE2 static void Filter(const In* src, const DibTaps& columns, Out* dest) {
    switch (columns.count) {
      case 2:
        return FilterPixels<2>(src, columns, dest);
      case 3:
        return FilterPixels<3>(src, columns, dest);
      case 4:
        return FilterPixels<4>(src, columns, dest);
      default:
        return FilterPixels<0>(src, columns, dest);
    }
  }

  template <typename In, typename Out>
  AVROOTVIEW_SSE2 static void Blend(const In* const* rows, const uint16_t* weights, int32_t count,
                                    size_t values, Out* dest) {
    // The pairs live on the stack: this runs once a destination row. Shrinks so steep that
    // they do not fit are rare, and the portable loops give the same bytes.
    constexpr int32_t kMaxPairs = 64;
    if (count > 2 * kMaxPairs) return PortableBlend(rows, weights, count, values, dest);
    RowPair<In> pairs[kMaxPairs];
    size_t pairCount = 0;
    for (int32_t t = 0; t < count; t += 2) {
      const bool both = t + 1 < count;
      pairs[pairCount++] = {rows[t], rows[both ? t + 1 : t],
                            WeightPair(weights[t], both ? weights[t + 1] : 0)};
    }
    // The bilinear case gets a loop without a pair loop inside.
    if (pairCount == 1) {
      BlendPairs<1>(pairs, 1, values, dest);
    } else {
      BlendPairs<0>(pairs, pairCount, values, dest);
    }
    for (size_t i = values & ~size_t{15}; i < values; ++i) {
      dest[i] = BlendValue<In, Out>(rows, weights, count, i);
    }
  }

  static constexpr auto Box = BoxRow;
};

}  // namespace

const DibRowKernels& Sse2RowKernels() {
  static const DibRowKernels kernels =
      MakeRowKernels<Sse2Rows>("sse2", PortableRowKernels().copy, PickRow);
  return kernels;
}

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_X86
