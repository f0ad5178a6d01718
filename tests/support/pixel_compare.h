// Comparing a read-back window with the picture it should show.
#ifndef AVROOTVIEW_TESTS_SUPPORT_PIXEL_COMPARE_H
#define AVROOTVIEW_TESTS_SUPPORT_PIXEL_COMPARE_H

#include <gtest/gtest.h>

#include <vector>

#include "compose/drawing/gdi_types.h"

namespace korvane::av::testing {

// Success when both pictures (rows of `width` pixels) are equal; otherwise how many pixels
// differ and the first of them, with its position and both values.
::testing::AssertionResult SamePixels(const std::vector<COLORREF>& actual,
                                      const std::vector<COLORREF>& expected, int width);

}  // namespace korvane::av::testing

#endif  // AVROOTVIEW_TESTS_SUPPORT_PIXEL_COMPARE_H
