// The 24-bit pictures that tests and benchmarks hand to StretchDIBits: their headers and the
// bytes a row takes.
#ifndef AVROOTVIEW_TESTS_SUPPORT_BGR24_BITMAP_H
#define AVROOTVIEW_TESTS_SUPPORT_BGR24_BITMAP_H

#include <cstddef>
#include <cstdint>

#include "compose/drawing/gdi_types.h"

namespace korvane::av::testing {

// A width x height BI_RGB picture of 24 bits a pixel, its top row first in memory; every other
// field zero.
BITMAPINFO TopDownBgr24Info(int32_t width, int32_t height);

// The same picture with its bottom row first, as a positive height declares.
BITMAPINFO BottomUpBgr24Info(int32_t width, int32_t height);

// 3 bytes a pixel, padded to a multiple of 4 as the platform's DIB rows are.
size_t Bgr24Stride(int32_t width);

}  // namespace korvane::av::testing

#endif  // AVROOTVIEW_TESTS_SUPPORT_BGR24_BITMAP_H
