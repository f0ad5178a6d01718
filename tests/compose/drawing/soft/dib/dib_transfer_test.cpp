// The software StretchDIBits: exact copies, the platform's geometry (mirroring, clipping,
// source rectangles, row order), the fast paths held to the per-pixel reference, working
// storage reused from transfer to transfer, and the averages that HALFTONE must produce.
#include "compose/drawing/soft/dib/dib_transfer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "compose/drawing/soft/dib/dib_rows.h"
#include "compose/drawing/soft/dib/dib_scratch.h"
#include "compose/drawing/soft/surface/row_copy.h"
#include "support/bgr24_bitmap.h"
#include "support/guarded_bytes.h"

namespace korvane::av::drawing::soft {
namespace {

using Color = uint32_t;  // 0x00RRGGBB: blue in the low byte, as the pixel bytes are stored

// A 24-bit picture with rows padded to 4 bytes, in exactly the bytes that its rows reach (the
// last row carries no padding), up against a guard page, so that any read past it faults.
// Padding bytes hold garbage that must never show.
class Picture {
 public:
  Picture(int width, int height, bool topDown, const std::function<Color(int x, int y)>& paint)
      : width_(width),
        height_(height),
        topDown_(topDown),
        stride_(av::testing::Bgr24Stride(width)),
        bytes_((size_t(height) - 1) * stride_ + 3 * size_t(width), 0xEE) {
    info_ = topDown ? av::testing::TopDownBgr24Info(width, height)
                    : av::testing::BottomUpBgr24Info(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const Color color = paint(x, y);
        uint8_t* pixel = Pixel(x, y);
        pixel[0] = uint8_t(color);
        pixel[1] = uint8_t(color >> 8);
        pixel[2] = uint8_t(color >> 16);
      }
    }
  }

  int width() const { return width_; }
  int height() const { return height_; }
  const void* bits() const { return bytes_.data(); }
  BITMAPINFO* info() { return &info_; }
  // (x, y) counted from the top left, whatever the row order in memory.
  uint8_t* Pixel(int x, int y) {
    const int stored = topDown_ ? y : height_ - 1 - y;
    return bytes_.data() + size_t(stored) * stride_ + 3 * size_t(x);
  }
  Color At(int x, int y) {
    const uint8_t* pixel = Pixel(x, y);
    return Color(pixel[0]) | Color(pixel[1]) << 8 | Color(pixel[2]) << 16;
  }

 private:
  int width_;
  int height_;
  bool topDown_;
  size_t stride_;
  av::testing::GuardedBytes bytes_;
  BITMAPINFO info_{};
};

constexpr uint8_t kSentinel = 0xA5;

// A BGRX surface whose rows run on past the pixels, every byte preset to kSentinel, up against
// a guard page.
class Canvas {
 public:
  Canvas(int width, int height, uint8_t fill = kSentinel)
      : width_(width),
        height_(height),
        stride_(4 * size_t(width) + 12),
        bytes_(stride_ * size_t(height), fill) {}

  Surface surface() { return Surface{bytes_.data(), width_, height_, stride_}; }
  int width() const { return width_; }
  int height() const { return height_; }
  const uint8_t* Pixel(int x, int y) const { return &bytes_[size_t(y) * stride_ + 4 * size_t(x)]; }
  Color At(int x, int y) const {
    const uint8_t* pixel = Pixel(x, y);
    return Color(pixel[0]) | Color(pixel[1]) << 8 | Color(pixel[2]) << 16;
  }
  bool Untouched(int x, int y) const {
    const uint8_t* pixel = Pixel(x, y);
    return pixel[0] == kSentinel && pixel[1] == kSentinel && pixel[2] == kSentinel &&
           pixel[3] == kSentinel;
  }
  const av::testing::GuardedBytes& bytes() const { return bytes_; }

 private:
  int width_;
  int height_;
  size_t stride_;
  av::testing::GuardedBytes bytes_;
};

// The working storage that every transfer of this program shares, as the transfers into one
// bitmap do: a table or row left by one transfer must never leak into the next.
DibScratch& SharedScratch() {
  static DibScratch scratch;
  return scratch;
}

std::function<Color(int, int)> Noise(uint32_t seed) {
  auto engine = std::make_shared<std::mt19937>(seed);
  return [engine](int, int) { return Color((*engine)() & 0xFFFFFF); };
}

std::string Hex(Color color) {
  std::ostringstream text;
  text << std::hex << color;
  return text.str();
}

// Whole canvases, row tails included: the same bytes where a pixel was left untouched or its
// fourth byte written, colours within `tolerance` a channel.
::testing::AssertionResult SameDrawing(const Canvas& actual, const Canvas& expected,
                                       int tolerance) {
  const size_t stride = actual.bytes().size() / size_t(actual.height());
  for (size_t i = 0; i < actual.bytes().size(); ++i) {
    const int a = actual.bytes()[i];
    const int e = expected.bytes()[i];
    const bool colour = i % stride < 4 * size_t(actual.width()) && i % 4 != 3 &&
                        !expected.Untouched(int(i % stride / 4), int(i / stride));
    if (colour ? std::abs(a - e) <= tolerance : a == e) continue;
    const int x = int(i % stride / 4), y = int(i / stride);
    return ::testing::AssertionFailure()
           << "byte " << i % 4 << " of pixel (" << x << ", " << y << ") is " << a << ", expected "
           << e << (colour ? " within " + std::to_string(tolerance) : "");
  }
  return ::testing::AssertionSuccess();
}

TEST(DibTransfer, OneToOneCopiesEveryPixelExactly) {
  for (int width : {1, 2, 3, 5, 15, 16, 641}) {  // 15 and 16 straddle a vector block
    for (int height : {1, 2, 3}) {
      for (bool topDown : {true, false}) {
        for (int mode : {COLORONCOLOR, HALFTONE}) {
          for (const DibRowKernels* kernels : AvailableRowKernels()) {
            SCOPED_TRACE(::testing::Message()
                         << width << "x" << height << (topDown ? " top-down" : " bottom-up")
                         << " mode " << mode << ", " << kernels->name << " rows");
            Picture picture(width, height, topDown, Noise(uint32_t(width * 7 + height)));
            Canvas canvas(width + 4, height + 3);
            ASSERT_EQ(height,
                      TransferDibWith(*kernels, canvas.surface(), 2, 1, width, height, 0, 0, width,
                                      height, picture.bits(), picture.info(), mode, SharedScratch()));
            for (int y = 0; y < canvas.height(); ++y) {
              for (int x = 0; x < canvas.width(); ++x) {
                const bool inside = x >= 2 && x < 2 + width && y >= 1 && y < 1 + height;
                if (!inside) {
                  ASSERT_TRUE(canvas.Untouched(x, y)) << "(" << x << ", " << y << ")";
                  continue;
                }
                ASSERT_EQ(Hex(picture.At(x - 2, y - 1)), Hex(canvas.At(x, y)))
                    << "(" << x << ", " << y << ")";
                ASSERT_EQ(0, canvas.Pixel(x, y)[3]) << "(" << x << ", " << y << ")";
              }
            }
          }
        }
      }
    }
  }
}

// A transfer that writes more than the caches hold stores its rows past them: each row must
// come out as a transfer of fewer rows draws it. Two short canvases show the first and the last
// rows of the same destination rectangle, which they clip.
TEST(DibTransfer, RowsStoredPastTheCachesAreTheSame) {
  constexpr int kWidth = 1024;
  constexpr int kShown = 40;
  const int rows = int(kStreamingBytes / (4 * kWidth)) + 2;
  struct Case {
    const char* name;
    int srcWidth, srcHeight, mode;
  };
  const Case cases[] = {
      {"copied", kWidth, rows, HALFTONE},
      {"enlarged", 300, 900, HALFTONE},
      {"shrunk", kWidth + 77, rows + 300, HALFTONE},
      {"picked", kWidth + 500, rows + 7, COLORONCOLOR},
  };
  for (const Case& c : cases) {
    Picture picture(c.srcWidth, c.srcHeight, true, Noise(uint32_t(c.srcWidth)));
    for (const DibRowKernels* kernels : AvailableRowKernels()) {
      SCOPED_TRACE(::testing::Message() << c.name << ", " << kernels->name << " rows");
      Canvas all(kWidth, rows), first(kWidth, kShown), last(kWidth, kShown);
      const auto draw = [&](Canvas& canvas, int destY) {
        TransferDibWith(*kernels, canvas.surface(), 0, destY, kWidth, rows, 0, 0, c.srcWidth,
                        c.srcHeight, picture.bits(), picture.info(), c.mode, SharedScratch());
      };
      draw(all, 0);
      draw(first, 0);
      draw(last, kShown - rows);
      for (int y = 0; y < kShown; ++y) {
        ASSERT_EQ(0, std::memcmp(all.Pixel(0, y), first.Pixel(0, y), 4 * kWidth)) << "row " << y;
        ASSERT_EQ(0, std::memcmp(all.Pixel(0, rows - kShown + y), last.Pixel(0, y), 4 * kWidth))
            << "row " << rows - kShown + y;
      }
    }
  }
}

// A doubling blends each pair of destination rows from one read of the two filtered rows they
// share. Past the caches, into rows that start alike in their 64 bytes and rows that do not, and
// from either edge of a block, every set must write the bytes of the plain loops.
TEST(DibTransfer, DoublingsPastTheCachesAreTheSameInEverySet) {
  constexpr int kSrcWidth = 1000;
  constexpr int kDestWidth = 2 * kSrcWidth;
  const int srcHeight = int(kStreamingBytes / (4 * kDestWidth)) / 2 + 1;
  Picture picture(kSrcWidth, srcHeight, true, Noise(5));
  // Canvas strides are 4 * width + 12: a multiple of 64 for the first width only.
  for (int canvasWidth : {kDestWidth + 13, kDestWidth + 14}) {
    for (int destX : {0, 3}) {
      SCOPED_TRACE(::testing::Message() << "canvas " << canvasWidth << " wide, at x " << destX);
      std::vector<Canvas> drawn;
      for (const DibRowKernels* kernels : AvailableRowKernels()) {
        SCOPED_TRACE(::testing::Message() << kernels->name << " rows");
        Canvas& canvas = drawn.emplace_back(canvasWidth, 2 * srcHeight);
        TransferDibWith(*kernels, canvas.surface(), destX, 0, kDestWidth, 2 * srcHeight, 0, 0,
                        kSrcWidth, srcHeight, picture.bits(), picture.info(), HALFTONE,
                        SharedScratch());
        EXPECT_TRUE(SameDrawing(canvas, drawn.front(), 0));
        if (drawn.size() > 1) drawn.erase(drawn.begin() + 1);  // two canvases of 17 MB at most
      }
    }
  }
}

struct Rect {
  int x, y, width, height;
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

// Outcomes of the platform's own StretchDIBits, seen under Wine, for a 4 x 3 picture whose
// pixel in column c of row r (from the top) is r * 4 + c + 1, drawn into a 12 x 6 surface of
// zeros: mirroring keeps scaled pixel 0 at the given position, a bottom-up picture counts
// srcY from its bottom row, and source pixels outside the picture leave their destination
// alone without moving the rest. `expected` gives the surface's rows after a "|" each,
// without their trailing zeros.
struct GeometryCase {
  const char* name;
  Rect dest;
  Rect src;
  bool topDown;
  int rows;  // the result
  const char* expected;
  bool scaled;
};

constexpr bool kTopDown = true;
constexpr bool kBottomUp = false;
constexpr const char* kNothing = "||||||";

// clang-format off
const GeometryCase kGeometry[] = {
  {"top-down", {2, 1, 4, 3}, {0, 0, 4, 3}, kTopDown, 3,
    "||0 0 1 2 3 4|0 0 5 6 7 8|0 0 9 10 11 12||", false},
  {"bottom-up", {2, 1, 4, 3}, {0, 0, 4, 3}, kBottomUp, 3,
    "||0 0 1 2 3 4|0 0 5 6 7 8|0 0 9 10 11 12||", false},
  {"mirrored across", {6, 1, -4, 3}, {0, 0, 4, 3}, kTopDown, 3,
    "||0 0 0 4 3 2 1|0 0 0 8 7 6 5|0 0 0 12 11 10 9||", false},
  {"mirrored down", {2, 4, 4, -3}, {0, 0, 4, 3}, kTopDown, 3,
    "|||0 0 9 10 11 12|0 0 5 6 7 8|0 0 1 2 3 4|", false},
  {"mirrored both ways", {5, 2, -4, -3}, {0, 0, 4, 3}, kBottomUp, 3,
    "|0 0 12 11 10 9|0 0 8 7 6 5|0 0 4 3 2 1|||", false},
  {"top-down source rectangle", {2, 1, 2, 2}, {1, 1, 2, 2}, kTopDown, 2,
    "||0 0 6 7|0 0 10 11|||", false},
  {"bottom-up source rectangle at srcY 0", {2, 1, 2, 2}, {1, 0, 2, 2}, kBottomUp, 2,
    "||0 0 6 7|0 0 10 11|||", false},
  {"bottom-up source rectangle at srcY 1", {2, 1, 2, 2}, {1, 1, 2, 2}, kBottomUp, 2,
    "||0 0 2 3|0 0 6 7|||", false},
  {"source starting left of the picture", {2, 1, 4, 3}, {-2, 0, 4, 3}, kTopDown, 3,
    "||0 0 0 0 1 2|0 0 0 0 5 6|0 0 0 0 9 10||", false},
  {"source running past the right edge", {2, 1, 4, 3}, {2, 0, 4, 3}, kTopDown, 3,
    "||0 0 3 4|0 0 7 8|0 0 11 12||", false},
  {"source running past the bottom edge", {0, 0, 4, 3}, {0, 1, 4, 3}, kTopDown, 2,
    "|5 6 7 8|9 10 11 12||||", false},
  {"bottom-up source running past the top edge", {0, 0, 4, 3}, {0, 1, 4, 3}, kBottomUp, 2,
    "||1 2 3 4|5 6 7 8|||", false},
  {"clipped by the surface", {-2, -1, 4, 3}, {0, 0, 4, 3}, kTopDown, 2, "|7 8|11 12||||", false},
  {"scaled source running past the right edge", {2, 1, 8, 3}, {2, 0, 4, 3}, kTopDown, 3,
    "||0 0 3 3 4 4|0 0 7 7 8 8|0 0 11 11 12 12||", true},
  {"doubled", {0, 0, 8, 6}, {0, 0, 4, 3}, kTopDown, 6,
    "|1 1 2 2 3 3 4 4|1 1 2 2 3 3 4 4|5 5 6 6 7 7 8 8"
    "|5 5 6 6 7 7 8 8|9 9 10 10 11 11 12 12|9 9 10 10 11 11 12 12", true},
  {"4 columns into 3", {0, 0, 3, 3}, {0, 0, 4, 3}, kTopDown, 3, "|1 3 4|5 7 8|9 11 12|||", true},
  // Extents that draw nothing.
  {"negative source width", {2, 1, 4, 3}, {4, 0, -4, 3}, kTopDown, 0, kNothing, false},
  {"negative source height", {2, 1, 4, 3}, {0, 3, 4, -3}, kTopDown, 0, kNothing, false},
  {"zero source width", {2, 1, 4, 3}, {0, 0, 0, 3}, kTopDown, 0, kNothing, false},
  {"zero destination height", {2, 1, 4, 0}, {0, 0, 4, 3}, kTopDown, 0, kNothing, false},
  {"source wholly outside", {2, 1, 4, 3}, {4, 0, 4, 3}, kTopDown, 0, kNothing, false},
  {"destination wholly outside", {12, 1, 4, 3}, {0, 0, 4, 3}, kTopDown, 0, kNothing, false},
  {"mirrored off the left", {-1, 1, -4, 3}, {0, 0, 4, 3}, kTopDown, 0, kNothing, false},
};
// clang-format on

// The canvas's first bytes, row by row as in GeometryCase::expected.
std::string Grid(const Canvas& canvas) {
  std::string grid;
  for (int y = 0; y < canvas.height(); ++y) {
    std::string row;
    size_t written = 0;
    for (int x = 0; x < canvas.width(); ++x) {
      const std::string value = std::to_string(canvas.Pixel(x, y)[0]);
      row += (x ? " " : "") + value;
      if (value != "0") written = row.size();
    }
    grid += "|" + row.substr(0, written);
  }
  return grid;
}

TEST(DibTransfer, FollowsThePlatformGeometry) {
  for (const GeometryCase& c : kGeometry) {
    for (int mode : {COLORONCOLOR, HALFTONE}) {
      // HALFTONE blends when scaling; without scaling it must place pixels exactly the same.
      if (c.scaled && mode == HALFTONE) continue;
      SCOPED_TRACE(::testing::Message() << c.name << ", mode " << mode);
      Picture picture(4, 3, c.topDown, [](int x, int y) { return Color(y * 4 + x + 1); });
      Canvas canvas(12, 6, 0);
      EXPECT_EQ(c.rows, TransferDib(canvas.surface(), c.dest.x, c.dest.y, c.dest.width,
                                    c.dest.height, c.src.x, c.src.y, c.src.width, c.src.height,
                                    picture.bits(), picture.info(), mode));
      EXPECT_EQ(c.expected, Grid(canvas));
    }
  }
}

// HALFTONE's fast path rounds fixed-point weights and an intermediate row; the reference
// computes in double. They may differ by one step of a channel, no more.
constexpr int kHalftoneTolerance = 1;

// Draws with the reference and with every set of row loops into like canvases: each set must
// come within the tolerance of the reference (by default the mode's) and match the portable set
// byte for byte.
void ExpectMatchesReference(Picture& picture, int canvasWidth, int canvasHeight, const Rect& dest,
                            const Rect& src, int mode, int tolerance = -1) {
  SCOPED_TRACE(::testing::Message()
               << "picture " << picture.width() << "x" << picture.height() << ", destination "
               << dest << ", source " << src << ", mode " << mode);
  Canvas reference(canvasWidth, canvasHeight);
  const int referenceRows =
      TransferDibReference(reference.surface(), dest.x, dest.y, dest.width, dest.height, src.x,
                           src.y, src.width, src.height, picture.bits(), picture.info(), mode);
  std::vector<Canvas> drawn;
  for (const DibRowKernels* kernels : AvailableRowKernels()) {
    SCOPED_TRACE(::testing::Message() << kernels->name << " rows");
    Canvas& fast = drawn.emplace_back(canvasWidth, canvasHeight);
    EXPECT_EQ(referenceRows, TransferDibWith(*kernels, fast.surface(), dest.x, dest.y, dest.width,
                                             dest.height, src.x, src.y, src.width, src.height,
                                             picture.bits(), picture.info(), mode,
                                             SharedScratch()));
    if (tolerance < 0) tolerance = mode == HALFTONE ? kHalftoneTolerance : 0;
    EXPECT_TRUE(SameDrawing(fast, reference, tolerance));
    EXPECT_TRUE(SameDrawing(fast, drawn.front(), 0));
  }
}

TEST(DibTransfer, ScalingMatchesTheReference) {
  const Rect destinations[] = {
      {3, 2, 31, 23},      // enlarging both ways
      {1, 1, 4, 3},        // shrinking both ways
      {0, 0, 40, 2},       // enlarging across, shrinking down
      {5, 0, 2, 30},       // shrinking across, enlarging down
      {36, 27, -33, -25},  // mirrored both ways
      {-7, -5, 30, 20},    // over the top left corner
      {25, 20, 30, 21},    // over the bottom right corner
      {39, 3, -50, 7},     // mirrored, over both sides
      {2, 2, 1, 1},        // a single pixel
      {0, 0, 40, 30},      // the whole canvas
      {39, 29, -40, -30},  // the whole canvas, mirrored both ways
  };
  // 3 x 641 shrinks down by more than a vector blend's taps hold at once. Onto the whole canvas
  // 20 x 15 doubles, either way round, and 160 x 3 shrinks 4:1 across as it enlarges down:
  // weights of whole 1/128s and quarters, which the row loops take shorter ways.
  const Rect sizes[] = {{0, 0, 1, 1},   {0, 0, 2, 3},   {0, 0, 3, 2},   {0, 0, 5, 5},
                        {0, 0, 17, 11}, {0, 0, 641, 3}, {0, 0, 3, 641}, {0, 0, 20, 15},
                        {0, 0, 160, 3}};
  for (const Rect& size : sizes) {
    const Rect sources[] = {
        {0, 0, size.width, size.height},  // the whole picture
        {size.width / 3, size.height / 3, (size.width + 1) / 2, (size.height + 1) / 2},
        {-2, -1, size.width + 3, size.height + 2},                   // beyond every edge
        {size.width / 2, size.height / 2, size.width, size.height},  // beyond two edges
    };
    for (bool topDown : {true, false}) {
      Picture picture(size.width, size.height, topDown,
                      Noise(uint32_t(size.width * 31 + size.height + topDown)));
      for (const Rect& dest : destinations) {
        for (const Rect& src : sources) {
          for (int mode : {COLORONCOLOR, HALFTONE}) {
            ExpectMatchesReference(picture, 40, 30, dest, src, mode);
          }
        }
      }
    }
  }
}

// Shrinks by whole factors average whole blocks, and a block mean rounds exactly, so it equals
// the reference's wherever the reference's own sums are exact: blocks of a power of two, or an
// odd count, which leaves no mean halfway between two steps. A source that runs off the picture
// by part of a block leaves partial blocks at its edge, which average fewer pixels.
TEST(DibTransfer, WholeFactorShrinksMatchTheReference) {
  struct Factor {
    int across, down;
  };
  const Factor factors[] = {{2, 2},  {3, 3},   {4, 4},  {2, 1}, {1, 3}, {4, 2},   {3, 1},
                            {3, 85}, {2, 128}, {4, 64}, {3, 5}, {6, 1}, {16, 16}, {17, 15}};
  const Rect sizes[] = {{0, 0, 1, 1}, {0, 0, 3, 5}, {0, 0, 5, 3}, {0, 0, 641, 3}};
  for (const Factor& f : factors) {
    const int count = f.across * f.down;
    const bool exact = count % 2 == 1 || (count & (count - 1)) == 0;
    for (const Rect& size : sizes) {
      // The reference's cost grows with the block: long rows only for small ones.
      if (size.width > 5 && count > 16) continue;
      const int w = size.width, h = size.height;
      const Rect destinations[] = {
          {2, 1, w, h},            // inside
          {w + 1, 1, -w, h},       // mirrored across
          {2, h, w, -h},           // mirrored down
          {5, 3, w, h},            // over the right and bottom edges
          {w - 2, h - 2, -w, -h},  // mirrored both ways, over the left and top edges
      };
      struct Source {
        Rect rect;
        bool wholeBlocks;
      };
      const Source sources[] = {
          {{0, 0, f.across * w, f.down * h}, true},
          {{1, 1, f.across * w, f.down * h}, true},          // off the block grid
          {{-f.across, 0, f.across * w, f.down * h}, true},  // one block off the picture
          {{-1, -1, f.across * w, f.down * h}, false},       // part of a block off it
      };
      for (bool topDown : {true, false}) {
        Picture picture(f.across * (w + 1), f.down * (h + 1), topDown,
                        Noise(uint32_t(count * 131 + w * 7 + h + topDown)));
        for (const Rect& dest : destinations) {
          for (const Source& src : sources) {
            ExpectMatchesReference(picture, w + 4, h + 2, dest, src.rect, HALFTONE,
                                   exact && src.wholeBlocks ? 0 : kHalftoneTolerance);
          }
        }
      }
    }
  }
}

// Rectangles from values that sit at the edges of the surface, the picture and the 32-bit
// range, where sums of coordinates overflow: the fast path solves for the drawn span, the
// reference asks every surface pixel.
TEST(DibTransfer, ExtremeRectanglesMatchTheReference) {
  const int positions[] = {INT_MIN, INT_MIN + 1, -1000000000, -3,         -1,          0,      1,
                           4,       15,          16,          1000000000, INT_MAX - 1, INT_MAX};
  const int extents[] = {INT_MIN, INT_MIN + 1, -2000000000, -7, -1, 1, 3, 16, 2000000000, INT_MAX};
  std::mt19937 engine(20240611);
  auto pick = [&engine](const auto& values) {
    return values[engine() % (sizeof(values) / sizeof(values[0]))];
  };
  for (int i = 0; i < 2000; ++i) {
    const int width = 1 + int(engine() % 6), height = 1 + int(engine() % 4);
    Picture picture(width, height, engine() % 2 == 0, Noise(uint32_t(i)));
    const Rect dest{pick(positions), pick(positions), pick(extents), pick(extents)};
    // Half the cases keep a plain source so that the destination's extremes reach the surface.
    const bool plain = i % 2 == 0;
    const Rect src = plain ? Rect{0, 0, width, height}
                           : Rect{pick(positions), pick(positions), pick(extents), pick(extents)};
    SCOPED_TRACE(::testing::Message() << "case " << i);
    ExpectMatchesReference(picture, 16, 12, dest, src, i % 3 == 0 ? COLORONCOLOR : HALFTONE);
  }
}

TEST(DibTransfer, HugeDestinationsShowTheirVisiblePart) {
  struct Case {
    Rect dest;
    Color expected;  // every canvas pixel
  };
  // A picture of two columns: left 0x102030, right 0x405060.
  const Case cases[] = {
      {{-500000000, 0, 2000000000, INT_MAX}, 0x102030},  // the left half covers the canvas
      {{-2000000000, 0, INT_MAX, 12}, 0x405060},         // the right half does
      {{INT_MAX, 0, INT_MIN, 12}, 0x405060},      // mirrored over [0, 2^31): the far end lands left
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 0},  // ends just left of and above the surface
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "destination " << c.dest);
    Picture picture(2, 1, true, [](int x, int) { return x ? 0x405060u : 0x102030u; });
    for (int mode : {COLORONCOLOR, HALFTONE}) {
      Canvas canvas(16, 12);
      const int rows = TransferDib(canvas.surface(), c.dest.x, c.dest.y, c.dest.width,
                                   c.dest.height, 0, 0, 2, 1, picture.bits(), picture.info(), mode);
      if (c.expected == 0) {
        EXPECT_EQ(0, rows);
        EXPECT_TRUE(canvas.Untouched(0, 0));
        continue;
      }
      EXPECT_EQ(12, rows);
      for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) ASSERT_EQ(Hex(c.expected), Hex(canvas.At(x, y)));
      }
    }
  }
}

// HALFTONE on one row: destination values that can be worked out by hand.
TEST(DibTransfer, HalftoneAveragesAreasAndInterpolatesCentres) {
  struct Case {
    const char* name;
    std::vector<int> source;  // grey levels of a one-row picture
    int destWidth;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"alternating, 4:1 averages to grey", {0, 200, 0, 200, 0, 200, 0, 200}, 2, {100, 100}},
      {"3:2 weighs the shared middle pixel by half", {0, 90, 180}, 2, {30, 150}},
      {"5:2 takes two and a half pixels each", {10, 20, 30, 40, 50}, 2, {18, 42}},
      {"all into one", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, {5}},
      {"1:2 interpolates between centres, held at the ends", {0, 200}, 4, {0, 50, 150, 200}},
      {"1:3 lands on the centres", {0, 90}, 6, {0, 0, 30, 60, 90, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int width = int(c.source.size());
    Picture picture(width, 1, true,
                    [&c](int x, int) { return Color(c.source[size_t(x)]) * 0x010101; });
    Canvas canvas(c.destWidth, 1);
    TransferDib(canvas.surface(), 0, 0, c.destWidth, 1, 0, 0, width, 1, picture.bits(),
                picture.info(), HALFTONE);
    std::vector<int> actual;
    for (int x = 0; x < c.destWidth; ++x) {
      const Color color = canvas.At(x, 0);
      EXPECT_EQ(color & 0xFF, color >> 16) << "channels differ at " << x;
      actual.push_back(int(color & 0xFF));
    }
    EXPECT_EQ(c.expected, actual);
  }
}

TEST(DibTransfer, HalftoneAveragesTwoByTwoIntoOnePixelExactly) {
  const Color corners[4] = {0x0A6400, 0x14C832, 0x1E0064, 0x2864FA};
  for (bool topDown : {true, false}) {
    Picture picture(2, 2, topDown, [&](int x, int y) { return corners[y * 2 + x]; });
    Canvas canvas(1, 1);
    ASSERT_EQ(1, TransferDib(canvas.surface(), 0, 0, 1, 1, 0, 0, 2, 2, picture.bits(),
                             picture.info(), HALFTONE));
    EXPECT_EQ(Hex(0x196464), Hex(canvas.At(0, 0)));
  }
}

// A source rectangle is the whole picture as far as scaling is concerned: neither averaging
// nor interpolation reaches the pixels around it.
TEST(DibTransfer, HalftoneStaysInsideTheSourceRectangle) {
  for (bool topDown : {true, false}) {
    // A 2-pixel red frame around 5 x 5 pixels that have no red.
    Picture picture(9, 9, topDown, [](int x, int y) {
      const bool frame = x < 2 || y < 2 || x > 6 || y > 6;
      return frame ? 0xFF0000u : Color(x * 20 << 8 | y * 25);
    });
    for (const Rect& dest : {Rect{0, 0, 23, 17}, Rect{0, 0, 3, 2}, Rect{22, 0, -23, 4}}) {
      SCOPED_TRACE(::testing::Message() << (topDown ? "top-down" : "bottom-up") << ", " << dest);
      Canvas canvas(23, 17);
      TransferDib(canvas.surface(), dest.x, dest.y, dest.width, dest.height, 2, 2, 5, 5,
                  picture.bits(), picture.info(), HALFTONE);
      for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
          if (canvas.Untouched(x, y)) continue;
          ASSERT_EQ(0u, canvas.At(x, y) >> 16) << x << ", " << y;
        }
      }
    }
  }
}

TEST(DibTransfer, RefusesWhatItCannotDraw) {
  struct Case {
    const char* name;
    std::function<void(BITMAPINFOHEADER&)> spoil;
  };
  const Case cases[] = {
      {"32 bits a pixel", [](BITMAPINFOHEADER& h) { h.biBitCount = 32; }},
      {"bit fields", [](BITMAPINFOHEADER& h) { h.biCompression = 3; }},
      {"the older, smaller header", [](BITMAPINFOHEADER& h) { h.biSize = 12; }},
      {"width 0", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }},
      {"negative width", [](BITMAPINFOHEADER& h) { h.biWidth = -4; }},
      {"height 0", [](BITMAPINFOHEADER& h) { h.biHeight = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture picture(4, 3, true, Noise(1));
    c.spoil(picture.info()->bmiHeader);
    Canvas canvas(8, 8);
    EXPECT_EQ(0, TransferDib(canvas.surface(), 0, 0, 8, 8, 0, 0, 4, 3, picture.bits(),
                             picture.info(), HALFTONE));
    EXPECT_TRUE(SameDrawing(canvas, Canvas(8, 8), 0));
  }

  Picture picture(4, 3, true, Noise(1));
  Canvas canvas(8, 8);
  EXPECT_EQ(
      0, TransferDib(canvas.surface(), 0, 0, 8, 8, 0, 0, 4, 3, nullptr, picture.info(), HALFTONE));
  EXPECT_EQ(
      0, TransferDib(canvas.surface(), 0, 0, 8, 8, 0, 0, 4, 3, picture.bits(), nullptr, HALFTONE));
  Surface narrow = canvas.surface();
  narrow.stride = 4 * size_t(narrow.width) - 1;
  EXPECT_EQ(0,
            TransferDib(narrow, 0, 0, 8, 8, 0, 0, 4, 3, picture.bits(), picture.info(), HALFTONE));
  EXPECT_TRUE(SameDrawing(canvas, Canvas(8, 8), 0));
}

}  // namespace
}  // namespace korvane::av::drawing::soft
