// A bitmap's waiting fill against fills painted at once: whatever the fills and covering draws,
// the pixels read afterwards are the same bytes.
#include "compose/drawing/soft/objects/bitmap_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "compose/drawing/soft/surface/surface_ops.h"

namespace korvane::av::drawing::soft {
namespace {

constexpr int32_t kWidth = 23;
constexpr int32_t kHeight = 17;

std::vector<uint8_t> Bytes(const Surface& surface) {
  return std::vector<uint8_t>(surface.bits, surface.bits + surface.stride * size_t(surface.height));
}

// Rectangles that may reach past the pixels on any side, or be empty.
RECT RandomRect(std::mt19937& engine) {
  auto coordinate = [&engine](int32_t extent) { return int32_t(engine() % (extent + 6)) - 3; };
  const LONG left = coordinate(kWidth), top = coordinate(kHeight);
  return RECT{left, top, left + LONG(engine() % (kWidth + 2)),
              top + LONG(engine() % (kHeight + 2))};
}

RECT Clipped(const RECT& r) {
  return RECT{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, kWidth),
              std::min<LONG>(r.bottom, kHeight)};
}

// Random fills, each followed by random covering draws, up to thirty of them (more than a fill
// keeps track of), against the same calls painted straight away.
TEST(BitmapPixels, AWaitingFillLeavesWhatAFillAtOnceWould) {
  std::mt19937 engine(20261224);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    PixelBuffer lazyBuffer, eagerBuffer;
    ASSERT_TRUE(lazyBuffer.Allocate(kWidth, kHeight));
    ASSERT_TRUE(eagerBuffer.Allocate(kWidth, kHeight));
    BitmapPixels lazy(std::move(lazyBuffer));
    const Surface eager = eagerBuffer.AsSurface();
    const int fills = 1 + int(engine() % 3);
    for (int f = 0; f < fills; ++f) {
      const RECT area = RandomRect(engine);
      const COLORREF color = RGB(f * 80 + 10, round % 256, 7);
      lazy.Fill(area, color);
      FillSurface(eager, area, color);
      const int draws = int(engine() % 31);
      for (int d = 0; d < draws; ++d) {
        // A draw writes all of its rectangle within the pixels and reports just that.
        const RECT drawn = Clipped(RandomRect(engine));
        const COLORREF ink = RGB(200, d * 8, f * 60);
        FillSurface(lazy.ForCoveringDraw(), drawn, ink);
        lazy.Covered(drawn);
        FillSurface(eager, drawn, ink);
      }
    }
    ASSERT_EQ(Bytes(eager), Bytes(lazy.AsSurface()));
  }
}

}  // namespace
}  // namespace korvane::av::drawing::soft
