// What the software layer's FillRect, BitBlt and StretchDIBits leave in bitmaps and windows.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "compose/drawing/soft/dib/dib_transfer.h"
#include "soft_test_support.h"
#include "support/bgr24_bitmap.h"
#include "support/test_window.h"

namespace korvane::av::drawing::soft::testing {
namespace {

// Three different channel values, so that a mix-up of red and blue shows as a wrong colour.
constexpr COLORREF kFill = RGB(0x12, 0x34, 0x56);

// Left and top belong to the rectangle, right and bottom do not, so swapped or equal edges contain
// no point. The 64-bit parameters let callers pass differences that would overflow an int.
bool Inside(int64_t x, int64_t y, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return x >= left && x < right && y >= top && y < bottom;
}

struct FillCase {
  int width;
  int height;
  RECT rect;
};

// The expected picture comes from testing each pixel against the unclipped rectangle, so the test
// needs no clipping of its own. For {-1, -1, 2, 1} on 3x2, only (0, 0) and (1, 0) turn into kFill.
TEST(SoftFillRect, PaintsTheClippedRectangleAndNothingElse) {
  const FillCase cases[] = {
      {1, 1, {0, 0, 1, 1}},
      {2, 1, {1, 0, 2, 1}},
      {3, 2, {-1, -1, 2, 1}},
      {5, 3, {1, 1, 4, 3}},
      {5, 3, {3, 2, 100, 100}},
      {641, 2, {0, 0, 641, 2}},
      {641, 2, {639, 1, 642, 5}},
      {5, 3, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}},
      {5, 3, {2, 1, 2, 3}},    // empty
      {5, 3, {4, 2, 1, 0}},    // corners swapped: empty, as on the platform
      {5, 3, {5, 0, 9, 3}},    // beyond the right edge
      {5, 3, {-9, -9, 0, 0}},  // above and left
  };
  HBRUSH brush = Layer().CreateSolidBrush(kFill);
  for (const FillCase& test : cases) {
    const RECT& r = test.rect;
    SCOPED_TRACE(::testing::Message() << test.width << "x" << test.height << " rect (" << r.left
                                      << ", " << r.top << ", " << r.right << ", " << r.bottom
                                      << ")");
    MemoryBitmap target(test.width, test.height);
    target.Paint(kSentinel);
    // Success is expected even when nothing is painted, as with the empty rectangles and those
    // wholly outside.
    EXPECT_NE(Layer().FillRect(target.dc(), &r, brush), 0);
    EXPECT_TRUE(PixelsMatch(target.Read(), test.width, test.height, [&](int x, int y) {
      return Inside(x, y, r.left, r.top, r.right, r.bottom) ? kFill : kSentinel;
    }));
    // Read gives colours only, so the byte beside them in each pixel is checked apart: a fill sets
    // it to 0, and untouched pixels keep the 0xFF that Paint left. With {3, 2, 100, 100} on 5x3,
    // only entries 13 and 14 are 0.
    const std::vector<uint8_t> fourth = target.ReadFourthBytes();
    for (int y = 0; y < test.height; ++y) {
      for (int x = 0; x < test.width; ++x) {
        const bool filled = Inside(x, y, r.left, r.top, r.right, r.bottom);
        ASSERT_EQ(fourth[y * test.width + x], filled ? 0 : 0xFF) << "(" << x << ", " << y << ")";
      }
    }
  }
  Layer().DeleteBrush(brush);
}

TEST(SoftFillRect, PaintsIntoAWindow) {
  korvane::av::testing::TestWindow window(5, 3);
  HBRUSH brush = Layer().CreateSolidBrush(kFill);
  HDC dc = Layer().GetDC(window.Handle());
  // The bottom edge lies past the window's three rows, hence the 3 in place of 9 in the
  // expectation.
  const RECT rect{1, 1, 4, 9};
  EXPECT_NE(Layer().FillRect(dc, &rect, brush), 0);
  Layer().ReleaseDC(window.Handle(), dc);
  Layer().DeleteBrush(brush);
  EXPECT_TRUE(PixelsMatch(window.ReadPixels(), 5, 3, [&](int x, int y) {
    return Inside(x, y, 1, 1, 4, 3) ? kFill : RGB(0, 0, 0);
  }));
}

// The size is shared by both sides, since BitBlt doesn't scale. Source and destination have
// separate bitmap sizes so that each can do the clipping alone.
struct BlitCase {
  int srcWidth, srcHeight, destWidth, destHeight;
  int destX, destY, width, height, srcX, srcY;
};

// A pixel is copied only if it lies in the requested rectangle and its counterpart lies in the
// source; everything else must keep the sentinel. Clipping on one side must therefore shift the
// other side equally. With the destination at (-2, -1), target (0, 0) receives source (2, 1).
TEST(SoftBitBlt, CopiesWhereBothSidesAreInsideTheirBitmaps) {
  const BlitCase cases[] = {
      {1, 1, 1, 1, 0, 0, 1, 1, 0, 0},
      {2, 1, 2, 1, 0, 0, 2, 1, 0, 0},
      {3, 2, 3, 2, 0, 0, 3, 2, 0, 0},
      {641, 2, 641, 2, 0, 0, 641, 2, 0, 0},
      {5, 3, 5, 3, 1, 1, 3, 2, 0, 0},
      {5, 3, 5, 3, -2, -1, 5, 3, 0, 0},   // destination starts outside
      {5, 3, 5, 3, 0, 0, 5, 3, -1, -2},   // source starts outside
      {5, 3, 5, 3, 2, 1, 9, 9, 1, 0},     // runs past both far edges
      {3, 2, 641, 2, 600, 0, 641, 2, 0, 0},
      {641, 2, 5, 3, 0, 1, 5, 3, 637, 0},
      {5, 3, 5, 3, 0, 0, 0, 3, 0, 0},     // empty
      {5, 3, 5, 3, 0, 0, -3, -3, 0, 0},   // negative extents copy nothing
      {5, 3, 5, 3, INT_MAX - 1, 0, INT_MAX, 3, 0, 0},
      {5, 3, 5, 3, -INT_MAX, 0, INT_MAX, 3, INT_MAX - 2, 0},
  };
  for (const BlitCase& test : cases) {
    SCOPED_TRACE(::testing::Message()
                 << test.srcWidth << "x" << test.srcHeight << " -> " << test.destWidth << "x"
                 << test.destHeight << " at (" << test.destX << ", " << test.destY << ") size "
                 << test.width << "x" << test.height << " from (" << test.srcX << ", "
                 << test.srcY << ")");
    MemoryBitmap source(test.srcWidth, test.srcHeight);
    MemoryBitmap target(test.destWidth, test.destHeight);
    source.Paint(Pattern);
    target.Paint(kSentinel);
    // Empty, negative and fully clipped copies count as success too.
    EXPECT_TRUE(Layer().BitBlt(target.dc(), test.destX, test.destY, test.width, test.height,
                               source.dc(), test.srcX, test.srcY, SRCCOPY));
    EXPECT_TRUE(PixelsMatch(target.Read(), test.destWidth, test.destHeight, [&](int x, int y) {
      // Widened before subtracting: with destX at -INT_MAX, x - destX already passes the int range
      // at x = 1. For the 641x2 source read from x = 637, target columns 0 to 3 map to 637 to 640,
      // and column 4 maps to 641, outside the source.
      const int64_t sx = int64_t{x} - test.destX + test.srcX;
      const int64_t sy = int64_t{y} - test.destY + test.srcY;
      const bool copied =
          Inside(int64_t{x} - test.destX, int64_t{y} - test.destY, 0, 0, test.width,
                 test.height) &&
          Inside(sx, sy, 0, 0, test.srcWidth, test.srcHeight);
      // The casts back to int run only when copied is true, and sx and sy are then within the
      // source's size.
      return copied ? Pattern(static_cast<int>(sx), static_cast<int>(sy)) : kSentinel;
    }));
  }
}

// Source and destination overlap, so the order of copying matters. Going from (0, 0) to (1, 1) top
// row first would overwrite row 1 before it is read, and row 2 would receive row 0's pixels. The
// shift by (2, 0) sets the same trap within a row, and the upward shifts set it for copies that
// run from the bottom.
TEST(SoftBitBlt, CopiesWithinOneBitmapAsIfFromACopy) {
  struct ShiftCase {
    int destX, destY, srcX, srcY;
  };
  const ShiftCase cases[] = {{1, 1, 0, 0}, {0, 0, 1, 1}, {2, 0, 0, 0}, {0, 0, 0, 1}};
  for (const ShiftCase& test : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << test.srcX << ", " << test.srcY << ") -> ("
                                      << test.destX << ", " << test.destY << ")");
    MemoryBitmap bitmap(641, 3);
    bitmap.Paint(Pattern);
    // With shifts of at most 2 across and 1 down, 639x2 keeps both rectangles inside the 641x3
    // bitmap, so clipping plays no part.
    const int width = 641 - 2, height = 2;
    EXPECT_TRUE(Layer().BitBlt(bitmap.dc(), test.destX, test.destY, width, height, bitmap.dc(),
                               test.srcX, test.srcY, SRCCOPY));
    EXPECT_TRUE(PixelsMatch(bitmap.Read(), 641, 3, [&](int x, int y) {
      // Pixels outside the destination keep their own pattern, even where they were part of the
      // source.
      if (!Inside(x, y, test.destX, test.destY, test.destX + width, test.destY + height)) {
        return Pattern(x, y);
      }
      return Pattern(x - test.destX + test.srcX, y - test.destY + test.srcY);
    }));
  }
}

TEST(SoftBitBlt, CopiesIntoAWindowClipped) {
  korvane::av::testing::TestWindow window(5, 3);
  MemoryBitmap source(3, 2);
  source.Paint(Pattern);
  HDC dc = Layer().GetDC(window.Handle());
  // Of the 3x2 source only two pixels fit: (0, 0) and (1, 0) land on (3, 2) and (4, 2), and the
  // rest passes the right and bottom edges.
  EXPECT_TRUE(Layer().BitBlt(dc, 3, 2, 3, 2, source.dc(), 0, 0, SRCCOPY));
  Layer().ReleaseDC(window.Handle(), dc);
  EXPECT_TRUE(PixelsMatch(window.ReadPixels(), 5, 3, [](int x, int y) {
    return Inside(x, y, 3, 2, 5, 3) ? Pattern(x - 3, y - 2) : RGB(0, 0, 0);
  }));
}

// Only SRCCOPY from a memory context is carried out. Window and screen contexts may be
// destinations but not sources, and a refusal must leave the target as it was.
TEST(SoftBitBlt, RefusesOtherOperationsAndNonMemorySources) {
  korvane::av::testing::TestWindow window(3, 2);
  MemoryBitmap source(3, 2), target(3, 2);
  source.Paint(Pattern);
  target.Paint(kSentinel);
  HDC windowDC = Layer().GetDC(window.Handle());
  HDC screenDC = Layer().GetDC(nullptr);
  const DWORD kSrcPaint = 0x00EE0086;
  EXPECT_FALSE(Layer().BitBlt(target.dc(), 0, 0, 3, 2, source.dc(), 0, 0, kSrcPaint));
  EXPECT_FALSE(Layer().BitBlt(target.dc(), 0, 0, 3, 2, windowDC, 0, 0, SRCCOPY));
  EXPECT_FALSE(Layer().BitBlt(target.dc(), 0, 0, 3, 2, screenDC, 0, 0, SRCCOPY));
  // The screen's context takes the copy and shows it nowhere.
  EXPECT_TRUE(Layer().BitBlt(screenDC, 0, 0, 3, 2, source.dc(), 0, 0, SRCCOPY));
  Layer().ReleaseDC(nullptr, screenDC);
  Layer().ReleaseDC(window.Handle(), windowDC);
  EXPECT_TRUE(PixelsMatch(target.Read(), 3, 2, [](int, int) { return kSentinel; }));
}

// A top-down 24-bit picture of Pattern with rows padded to 4 bytes.
struct Dib {
  Dib(int width, int height) : info(av::testing::TopDownBgr24Info(width, height)) {
    const size_t stride = av::testing::Bgr24Stride(width);
    // Zeroed first, so the padding at the end of each row has a fixed value. A width of 3 uses 9
    // bytes of a 12-byte row, which puts pixel (1, 1) at byte 15.
    bits.assign(stride * height, 0);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        uint8_t* pixel = &bits[y * stride + x * 3];
        // Bytes go blue, green, red, the order of a 24-bit DIB and the reverse of COLORREF's.
        pixel[0] = GetBValue(Pattern(x, y));
        pixel[1] = GetGValue(Pattern(x, y));
        pixel[2] = GetRValue(Pattern(x, y));
      }
    }
  }
  BITMAPINFO info;
  std::vector<uint8_t> bits;
};

TEST(SoftStretchDIBits, CopiesOddWidthsExactlyAtOneToOne) {
  // These widths leave 1, 2, 3, 1 and 1 bytes of padding per row. A reader that took rows as
  // tightly packed would go wrong from the second row on, which is why the picture has two.
  for (const int width : {1, 2, 3, 5, 641}) {
    SCOPED_TRACE(::testing::Message() << "width " << width);
    const Dib picture(width, 2);
    // Leaves a border of sentinel pixels on the left, right and top, so a copy that is shifted or
    // too wide shows up. The result of the call is the number of rows, 2.
    MemoryBitmap target(width + 2, 3);
    target.Paint(kSentinel);
    EXPECT_EQ(Layer().StretchDIBits(target.dc(), 1, 1, width, 2, 0, 0, width, 2,
                                    picture.bits.data(), &picture.info, DIB_RGB_COLORS,
                                    SRCCOPY),
              2);
    EXPECT_TRUE(PixelsMatch(target.Read(), width + 2, 3, [&](int x, int y) {
      return Inside(x, y, 1, 1, width + 1, 3) ? Pattern(x - 1, y - 1) : kSentinel;
    }));
  }
}

// Compares the call through a handle with TransferDib run directly on a second bitmap. What is
// tested is that the context's mode and all arguments arrive unchanged; whether the scaling itself
// is right is not judged here.
TEST(SoftStretchDIBits, ScalesWithTheContextsStretchMode) {
  const Dib picture(5, 3);
  struct ModeCase {
    int mode;  // 0: left at the context's default
    int destX, destWidth, destHeight;
  };
  // The cases shrink, enlarge and, with a width of -4 from x = 6, run leftwards from the starting
  // point. The 11x7 ones, placed at (1, 1), end exactly at the edges of the 12x8 bitmaps.
  const ModeCase cases[] = {{0, 1, 2, 1},           {HALFTONE, 1, 2, 1},
                            {COLORONCOLOR, 1, 2, 1}, {HALFTONE, 1, 11, 7},
                            {COLORONCOLOR, 1, 11, 7}, {HALFTONE, 6, -4, 2}};
  for (const ModeCase& test : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << test.mode << " to " << test.destWidth << "x"
                                      << test.destHeight);
    MemoryBitmap target(12, 8), expected(12, 8);
    target.Paint(kSentinel);
    expected.Paint(kSentinel);
    // Mode 0 is never passed on; the context then keeps its initial BLACKONWHITE, which is what
    // TransferDib is given below in that case.
    if (test.mode != 0) Layer().SetStretchBltMode(target.dc(), test.mode);
    const int rows = Layer().StretchDIBits(target.dc(), test.destX, 1, test.destWidth,
                                           test.destHeight, 0, 0, 5, 3, picture.bits.data(),
                                           &picture.info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(rows, TransferDib(expected.surface(), test.destX, 1, test.destWidth,
                                test.destHeight, 0, 0, 5, 3, picture.bits.data(), &picture.info,
                                test.mode == 0 ? BLACKONWHITE : test.mode));
    // Read once before comparing, since the lambda runs for each pixel and only needs to index the
    // result.
    const std::vector<COLORREF> want = expected.Read();
    EXPECT_TRUE(PixelsMatch(target.Read(), 12, 8,
                            [&](int x, int y) { return want[y * 12 + x]; }));
  }
}

TEST(SoftStretchDIBits, DrawsIntoAWindow) {
  korvane::av::testing::TestWindow window(5, 3);
  const Dib picture(3, 2);
  HDC dc = Layer().GetDC(window.Handle());
  // At (1, 1) the 3x2 picture reaches exactly to the window's bottom edge and leaves column 4
  // black, so nothing is clipped.
  EXPECT_EQ(Layer().StretchDIBits(dc, 1, 1, 3, 2, 0, 0, 3, 2, picture.bits.data(), &picture.info,
                                  DIB_RGB_COLORS, SRCCOPY),
            2);
  Layer().ReleaseDC(window.Handle(), dc);
  EXPECT_TRUE(PixelsMatch(window.ReadPixels(), 5, 3, [](int x, int y) {
    return Inside(x, y, 1, 1, 4, 3) ? Pattern(x - 1, y - 1) : RGB(0, 0, 0);
  }));
}

// Each call differs in a single argument from one that would draw: the raster operation, the
// colour usage, the bits, then the header. A result of 0 can thus be traced to that argument.
TEST(SoftStretchDIBits, RefusesWhatItDoesNotDraw) {
  const Dib picture(3, 2);
  MemoryBitmap target(3, 2);
  target.Paint(kSentinel);
  const DWORD kSrcPaint = 0x00EE0086;
  const UINT kPaletteColors = 1;
  EXPECT_EQ(Layer().StretchDIBits(target.dc(), 0, 0, 3, 2, 0, 0, 3, 2, picture.bits.data(),
                                  &picture.info, DIB_RGB_COLORS, kSrcPaint),
            0);
  EXPECT_EQ(Layer().StretchDIBits(target.dc(), 0, 0, 3, 2, 0, 0, 3, 2, picture.bits.data(),
                                  &picture.info, kPaletteColors, SRCCOPY),
            0);
  EXPECT_EQ(Layer().StretchDIBits(target.dc(), 0, 0, 3, 2, 0, 0, 3, 2, nullptr, &picture.info,
                                  DIB_RGB_COLORS, SRCCOPY),
            0);
  EXPECT_EQ(Layer().StretchDIBits(target.dc(), 0, 0, 3, 2, 0, 0, 3, 2, picture.bits.data(),
                                  nullptr, DIB_RGB_COLORS, SRCCOPY),
            0);
  // One check covers all four calls, because the target is painted only once, before the first.
  EXPECT_TRUE(PixelsMatch(target.Read(), 3, 2, [](int, int) { return kSentinel; }));
}

}  // namespace
}  // namespace korvane::av::drawing::soft::testing
