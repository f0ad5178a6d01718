// Plain loops, written so that the compiler can vectorise the blends: a block of sums stays in
// the first-level cache while each row is added to it.
#include <algorithm>

#include "compose/drawing/soft/dib/dib_row_math.h"
#include "compose/drawing/soft/dib/dib_rows.h"

namespace korvane::av::drawing::soft {

namespace {

// Reads exactly 3 bytes a pixel. The SSSE3 copy hands its last 0 to 15 pixels here, so a count of
// 0 must write nothing.
void CopyRow(const uint8_t* src, int32_t pixels, uint8_t* dest) {
  for (int32_t i = 0; i < pixels; ++i) {
    dest[4 * i] = src[3 * i];
    dest[4 * i + 1] = src[3 * i + 1];
    dest[4 * i + 2] = src[3 * i + 2];
    dest[4 * i + 3] = 0;
  }
}

// Entries of `first` are pixel offsets from `src`: 5 reads bytes 15 to 17 and nothing after them,
// so the span's last pixel needs no special case.
void PickRow(const uint8_t* src, const DibTaps& columns, uint8_t* dest) {
  const size_t pixels = columns.first.size();
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* pixel = src + 3 * size_t(columns.first[i]);
    dest[4 * i] = pixel[0];
    dest[4 * i + 1] = pixel[1];
    dest[4 * i + 2] = pixel[2];
    dest[4 * i + 3] = 0;
  }
}

struct PortableRows {
  template <typename In, typename Out>
  static void Filter(const In* src, const DibTaps& columns, Out* dest) {
    const size_t count = size_t(columns.count);
    for (size_t i = 0; i < columns.first.size(); ++i) {
      // Weights lie in runs of `count`, one run a destination pixel: with 4 taps, pixel 2 uses
      // weights 8 to 11.
      FilterPixel(src + 3 * size_t(columns.first[i]), &columns.weights[i * count], count,
                  dest + 4 * i);
    }
  }

  // The SSE2 set falls back to this blend above 128 rows, so both must give the same bytes.
  template <typename In, typename Out>
  static void Blend(const In* const* rows, const uint16_t* weights, int32_t count, size_t values,
                    Out* dest) {
    constexpr size_t kBlock = 1024;
    uint32_t sums[kBlock];
    // 2500 values go as blocks of 1024, 1024 and 452.
    for (size_t from = 0; from < values; from += kBlock) {
      const size_t n = std::min(kBlock, values - from);
      // Starting from the rounding term spares a separate add before the shift.
      std::fill(sums, sums + n, RoundingHalf<In, Out>());
      for (int32_t t = 0; t < count; ++t) {
        const In* row = rows[t] + from;
        const uint32_t weight = weights[t];
        for (size_t i = 0; i < n; ++i) sums[i] += row[i] * weight;
      }
      for (size_t i = 0; i < n; ++i) {
        dest[from + i] = static_cast<Out>(sums[i] >> DropBits<In, Out>());
      }
    }
  }

  static void Box(const uint8_t* const* rows, const DibBox& box, int32_t pixels, uint8_t* dest) {
    for (int32_t i = 0; i < pixels; ++i) BoxPixel(rows, box, i, dest + 4 * size_t(i));
  }
};

}  // namespace

// Built once, on the first call; the SSE2 set takes its copy from here.
const DibRowKernels& PortableRowKernels() {
  static const DibRowKernels kernels = MakeRowKernels<PortableRows>("portable", CopyRow, PickRow);
  return kernels;
}

}  // namespace korvane::av::drawing::soft
