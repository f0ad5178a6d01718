// View entries for tests, with layouts and pictures written straight in, as the registry and
// frame intake would leave them.
#ifndef AVROOTVIEW_TESTS_SUPPORT_TEST_VIEWS_H
#define AVROOTVIEW_TESTS_SUPPORT_TEST_VIEWS_H

#include <cstdint>
#include <functional>

#include "compose/drawing/gdi_types.h"
#include "state/view_entry.h"

namespace korvane::av::testing {

// A view without a picture, at zOrder 0.
ViewEntry TestView(int32_t mode, bool fullscreen, int32_t x, int32_t y, uint32_t width,
                   uint32_t height);

// The colour of the picture's pixel in column x and row y, counted from the top left.
using PictureColor = std::function<COLORREF(uint32_t x, uint32_t y)>;

// Gives the view a width x height picture: 24-bit pixels with rows padded to 4 bytes, and a
// top-down 24-bit BI_RGB header.
void StoreTestPicture(ViewEntry& view, uint32_t width, uint32_t height, const PictureColor& color);

// A colour that differs from pixel to pixel, so that misplaced rows or columns show; `seed`
// sets pictures apart from one another.
COLORREF GradientColor(uint32_t seed, uint32_t x, uint32_t y);

}  // namespace korvane::av::testing

#endif  // AVROOTVIEW_TESTS_SUPPORT_TEST_VIEWS_H
