// Helpers for the software layer's tests: bitmaps in memory contexts whose pixels a test can
// set and read directly, and a pixel comparison that names the first wrong pixel.
#ifndef AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_SOFT_TEST_SUPPORT_H
#define AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_SOFT_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "compose/drawing/drawing_layer.h"
#include "compose/drawing/soft/dib/dib_transfer.h"

namespace korvane::av::drawing::soft::testing {

inline DrawingLayer& Layer() { return PlatformDrawingLayer(); }

// A pixel value that differs for every (x, y) of the surfaces the tests use, and from black.
COLORREF Pattern(int x, int y);
// What an untouched pixel holds in tests that look for stray writes.
constexpr COLORREF kSentinel = RGB(0x5A, 0xA5, 0x3C);

// A bitmap of width x height selected into its own memory context; freed with both.
class MemoryBitmap {
 public:
  MemoryBitmap(int width, int height);
  ~MemoryBitmap();
  MemoryBitmap(const MemoryBitmap&) = delete;
  MemoryBitmap& operator=(const MemoryBitmap&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The bitmap's pixels, for drawing into directly.
  Surface surface() const;

  // Sets every pixel to paint(x, y), with the unused fourth byte set to 0xFF so that a copy
  // or fill that should clear it shows.
  void Paint(const std::function<COLORREF(int x, int y)>& paint) const;
  void Paint(COLORREF color) const;
  // The pixels, rows from the top, as COLORREF.
  std::vector<COLORREF> Read() const;
  // The unused fourth byte of every pixel.
  std::vector<uint8_t> ReadFourthBytes() const;

 private:
  HDC dc_;
  HBITMAP bitmap_;
  int width_;
  int height_;
};

// Checks actual against expected(x, y) over a width x height picture and reports the first
// difference with its position.
::testing::AssertionResult PixelsMatch(const std::vector<COLORREF>& actual, int width, int height,
                                       const std::function<COLORREF(int x, int y)>& expected);

}  // namespace korvane::av::drawing::soft::testing

#endif  // AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_SOFT_TEST_SUPPORT_H
