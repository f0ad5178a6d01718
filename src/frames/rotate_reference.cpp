// The turning copies written the obvious way, one pixel at a time.
#include "frames/rotate.h"

#include <cstring>

namespace korvane::av {
namespace {

constexpr size_t kPixelBytes = 3;

// Fills every pixel (r, c) of the turned picture from the source pixel (i, j) that `sourceOf`
// names for it.
template <typename SourceOf>
void CopyEachPixel(uint8_t* dest, size_t destStride, const uint8_t* src, int32_t width,
                   int32_t height, bool quarterTurn, SourceOf sourceOf) {
  if (width <= 0 || height <= 0) return;
  // A quarter turn swaps the sides: a source 4 wide and 2 high gives a picture 2 wide and 4 high.
  const int32_t resultWidth = quarterTurn ? height : width;
  const int32_t resultHeight = quarterTurn ? width : height;
  for (int32_t r = 0; r < resultHeight; ++r) {
    for (int32_t c = 0; c < resultWidth; ++c) {
      const auto [i, j] = sourceOf(r, c);
      // Source rows have no padding, so whole rows of pixels precede row i. Widening before the
      // multiplication keeps a large picture's index from overflowing 32 bits.
      const size_t srcPixel =
          static_cast<size_t>(i) * static_cast<size_t>(width) + static_cast<size_t>(j);
      std::memcpy(dest + static_cast<size_t>(r) * destStride + kPixelBytes * c,
                  src + kPixelBytes * srcPixel, kPixelBytes);
    }
  }
}

struct SourcePixel {
  int32_t row;
  int32_t column;
};

void CopyRotated0Reference(uint8_t* dest, size_t destStride, const uint8_t* src, int32_t width,
                           int32_t height) {
  CopyEachPixel(dest, destStride, src, width, height, false, [](int32_t r, int32_t c) {
    return SourcePixel{r, c};
  });
}

void CopyRotated90Reference(uint8_t* dest, size_t destStride, const uint8_t* src, int32_t width,
                            int32_t height) {
  CopyEachPixel(dest, destStride, src, width, height, true, [height](int32_t r, int32_t c) {
    // With height 2, destination row 0 reads source rows 1 and then 0 of column 0, so the bottom
    // left pixel lands at the top left.
    return SourcePixel{height - 1 - c, r};
  });
}

void CopyRotated180Reference(uint8_t* dest, size_t destStride, const uint8_t* src, int32_t width,
                             int32_t height) {
  CopyEachPixel(dest, destStride, src, width, height, false, [=](int32_t r, int32_t c) {
    // Both axes are reversed: in a 4 x 2 picture, destination (0, 0) reads source (1, 3), the last
    // pixel.
    return SourcePixel{height - 1 - r, width - 1 - c};
  });
}

void CopyRotated270Reference(uint8_t* dest, size_t destStride, const uint8_t* src, int32_t width,
                             int32_t height) {
  CopyEachPixel(dest, destStride, src, width, height, true, [width](int32_t r, int32_t c) {
    // With width 4, destination row 0 reads column 3 from the top down, and the last row, 3, reads
    // column 0.
    return SourcePixel{c, width - 1 - r};
  });
}

}  // namespace

const RotationKernels& ReferenceRotationKernels() {
  // The order is the meaning: callers index the copies by the frame's rotate code, 0 to 3.
  static const RotationKernels kernels{"reference",
                                       {CopyRotated0Reference, CopyRotated90Reference,
                                        CopyRotated180Reference, CopyRotated270Reference}};
  return kernels;
}

}  // namespace korvane::av
