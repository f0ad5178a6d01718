/*
 * Holds ComputeDestRect to a table of hand-worked rectangles, and RectWidth and RectHeight to the
 * same wrapping arithmetic. Each table row becomes a view with a mode, a box and a picture size;
 * no window, drawing layer or pixels take part. The rows cover both fit directions, rounding,
 * fullscreen boxes, unknown modes, zero sizes and coordinates that pass the 32-bit limit. A
 * failing row prints its inputs with both rectangles, and the rows after it still run.
 */
#include "compose/dest_rect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "support/test_views.h"
#include "korvane/av/av_interfaces.h"

namespace korvane::av::testing {
namespace {

constexpr int32_t kStretch = VIEW_MODE_STRETCH;
constexpr int32_t kFit = VIEW_MODE_FIT;
constexpr RECT kHd{0, 0, 1920, 1080};
constexpr RECT kSmall{0, 0, 640, 360};
// An origin other than 0, 0 shows that a fullscreen box takes its position from the client as well
// as its size.
constexpr RECT kMoved{5, 7, 105, 57};
constexpr RECT kEmpty{0, 0, 0, 0};

// A fit row worked through: a 640 x 480 picture in a 1000 x 500 box is limited by height, so its
// width is 500 * 640 / 480 = 666, rounded down. The margin is (1000 - 666) / 2 = 167, which gives
// left 167 and right 1000 - 167 = 833.
struct Case {
  const char* what;
  RECT client;
  // When true, the client rectangle is the box and x, y, width and height must have no effect. Fit
  // of 640 x 480 in the HD client gives 1080 * 640 / 480 = 1440 columns, from 240 to 1680.
  bool fullscreen;
  int32_t x, y;
  // Unsigned, while the edges are signed 32-bit: a width of 4294967295 from x 0 gives a right edge
  // of -1.
  uint32_t width, height;
  // Zero sizes must not end in a division by zero. A picture 0 tall in a 1000 x 500 box becomes an
  // empty strip at half height, top and bottom both 250, while 0 x 0 counts as an equal ratio and
  // fills the box.
  uint32_t frameWidth, frameHeight;
  // Any value but the two named modes must give the all-zero rectangle, fullscreen or not.
  int32_t mode;
  // Right and bottom are exclusive. The same margin is taken off both sides, so an odd rest widens
  // the picture: 300 x 400 with a 640 x 480 picture has height 225 and margin 175 / 2 = 87, and
  // the rows from 87 to 313 make 226.
  RECT expected;
};

// Views with their own rectangle get the HD client, which they must not look at.
// clang-format off
const Case kCases[] = {
  // what                                     client      fs     x           y    width        height  fw      fh      mode      expected
  {"fit, picture narrower than box",          kHd,        false, 0,          0,   1000,        500,    640,    480,    kFit,     {167, 0, 833, 500}},
  {"fit, picture wider than box",             kHd,        false, 0,          0,   300,         400,    640,    480,    kFit,     {0, 87, 300, 313}},
  {"fit, box moved",                          kHd,        false, 10,         20,  1000,        500,    640,    480,    kFit,     {177, 20, 843, 520}},
  {"fit, odd rest goes to the picture",       kHd,        false, 0,          0,   1001,        500,    640,    480,    kFit,     {167, 0, 834, 500}},
  {"fit, portrait picture",                   kHd,        false, 0,          0,   1000,        500,    480,    640,    kFit,     {312, 0, 688, 500}},
  {"fit, equal ratios fill the box",          kHd,        false, 0,          0,   800,         600,    640,    480,    kFit,     {0, 0, 800, 600}},
  {"fit, margin rounds down to 0",            kHd,        false, 0,          0,   3,           2,      1,      1,      kFit,     {0, 0, 3, 2}},
  {"fit, negative origin",                    kHd,        false, -100,       -50, 1000,        500,    640,    480,    kFit,     {67, -50, 733, 450}},
  {"stretch, own rectangle",                  kHd,        false, 10,         20,  320,         240,    640,    480,    kStretch, {10, 20, 330, 260}},
  {"stretch, negative origin",                kHd,        false, -100,       -50, 320,         240,    640,    480,    kStretch, {-100, -50, 220, 190}},
  {"fullscreen fit",                          kHd,        true,  0,          0,   0,           0,      640,    480,    kFit,     {240, 0, 1680, 1080}},
  {"fullscreen stretch",                      kHd,        true,  0,          0,   0,           0,      640,    480,    kStretch, {0, 0, 1920, 1080}},
  {"fullscreen ignores its own rectangle",    kSmall,     true,  5,          6,   7,           8,      640,    360,    kStretch, {0, 0, 640, 360}},
  {"fullscreen box starts at client origin",  kMoved,     true,  0,          0,   0,           0,      2,      1,      kFit,     {5, 7, 105, 57}},
  {"mode 0 draws nothing",                    kHd,        false, 10,         20,  320,         240,    640,    480,    0,        {0, 0, 0, 0}},
  {"mode 3 draws nothing, fullscreen too",    kHd,        true,  10,         20,  320,         240,    640,    480,    3,        {0, 0, 0, 0}},
  {"mode -1 draws nothing",                   kHd,        false, 10,         20,  320,         240,    640,    480,    -1,       {0, 0, 0, 0}},
  {"fit, 0 x 0 picture fills the box",        kHd,        false, 10,         20,  320,         240,    0,      0,      kFit,     {10, 20, 330, 260}},
  {"fit, picture 0 tall",                     kHd,        false, 0,          0,   1000,        500,    640,    0,      kFit,     {0, 250, 1000, 250}},
  {"fit, picture 0 wide",                     kHd,        false, 0,          0,   1000,        500,    0,      480,    kFit,     {500, 0, 500, 500}},
  {"fit, 0 x 0 box",                          kHd,        false, 10,         20,  0,           0,      640,    480,    kFit,     {10, 20, 10, 20}},
  {"fullscreen fit, empty client",            kEmpty,     true,  10,         20,  30,          40,     640,    480,    kFit,     {0, 0, 0, 0}},
  {"fit, box 0 wide",                         kHd,        false, 10,         20,  0,           500,    640,    480,    kFit,     {10, 270, 10, 270}},
  {"fit, box 0 tall",                         kHd,        false, 10,         20,  1000,        0,      640,    480,    kFit,     {510, 20, 510, 20}},
  // 32-bit products would wrap to 0 here and leave nothing where the picture belongs.
  {"fit, large box, wide picture",            kHd,        false, 0,          0,   65536,       65536,  131072, 65536,  kFit,     {0, 16384, 65536, 49152}},
  {"fit, large box, tall picture",            kHd,        false, 0,          0,   65536,       65536,  65536,  131072, kFit,     {16384, 0, 49152, 65536}},
  {"stretch, right edge wraps",               kHd,        false, 2147483547, 0,   200,         1,      1,      1,      kStretch, {2147483547, 0, -2147483549, 1}},
  {"stretch, width above 2^31",               kHd,        false, 0,          0,   4294967295u, 1,      1,      1,      kStretch, {0, 0, -1, 1}},
  {"fit, margin near 2^31 wraps right edge",  kHd,        false, 0,          0,   4294967295u, 1,      1,      1,      kFit,     {2147483647, 0, INT32_MIN, 1}},
};
// clang-format on

std::string Show(const RECT& r) {
  std::ostringstream out;
  out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
  return out.str();
}

std::string ShowInputs(const Case& c) {
  std::ostringstream out;
  out << "client " << Show(c.client) << (c.fullscreen ? ", fullscreen" : "") << ", box " << c.x
      << ", " << c.y << ", " << c.width << " x " << c.height << ", picture " << c.frameWidth
      << " x " << c.frameHeight << ", mode " << c.mode;
  return out.str();
}

bool Same(const RECT& a, const RECT& b) {
  // The Windows RECT is a plain C struct without an == of its own, so the edges are compared one
  // by one.
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(ComputeDestRect, Table) {
  for (const Case& c : kCases) {
    ViewEntry view = TestView(c.mode, c.fullscreen, c.x, c.y, c.width, c.height);
    // The size is set directly, with no pixels stored, because the rectangle depends on these
    // numbers alone.
    view.frameWidth = c.frameWidth;
    view.frameHeight = c.frameHeight;
    const RECT actual = ComputeDestRect(c.client, view);
    EXPECT_TRUE(Same(actual, c.expected))
        << c.what << "\n  inputs:   " << ShowInputs(c) << "\n  expected: " << Show(c.expected)
        << "\n  actual:   " << Show(actual);
  }
}

TEST(RectExtent, WrapsLikeTheCoordinates) {
  EXPECT_EQ(RectWidth(RECT{167, 0, 833, 500}), 666);
  EXPECT_EQ(RectHeight(RECT{167, 0, 833, 500}), 500);
  // The right edge has wrapped past 2^31, yet the extent comes out right: -2147483549 - 2147483547
  // is -4294967096, and adding 2^32 gives 200.
  EXPECT_EQ(RectWidth(RECT{2147483547, 0, -2147483549, 1}), 200);
  // The true height is 2^32 - 1, which does not fit in a signed 32-bit value and reads as -1.
  EXPECT_EQ(RectHeight(RECT{0, INT32_MIN, 0, INT32_MAX}), -1);
}

}  // namespace
}  // namespace korvane::av::testing
