// Bad view calls: a 1 MiB identifier, 10,000 views, layouts at the ends of the 32-bit ranges,
// a null layout, and indices far past the end.
#include <cstring>
#include <limits>
#include <set>
#include <utility>

#include "bad_input_fixture.h"

namespace korvane::av::testing {
namespace {

// Drives a root view that already holds one good view, "cam", through calls with extreme
// arguments, and checks by GetView, HasView, GetViewCount and the window's pixels that its list
// stays exact. Each test gets a fresh fixture, so "cam" starts at index 0 and counts along with
// the views a test adds. Passing true as the last argument of a view call composes the window at
// once, which is why pixels can be read straight after it.
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr uint32_t kUintMax = std::numeric_limits<uint32_t>::max();

// Compares field by field, since memcmp would also compare any padding between the members.
bool SameLayout(const ViewLayout& a, const ViewLayout& b) {
  return a.mode == b.mode && a.fullscreen == b.fullscreen && a.x == b.x && a.y == b.y &&
         a.width == b.width && a.height == b.height && a.zOrder == b.zOrder;
}

TEST_F(BadInputTest, AnIdentifierOfOneMebibyteIsAKeyLikeAnyOther) {
  std::string huge(size_t{1} << 20, 'x');
  // Null characters at the start and in the middle: a key handled as a C string would end there,
  // and the keys below, which differ by one character at the end, would seem equal.
  huge[0] = '\0';
  huge[huge.size() / 2] = '\0';
  const ViewLayout layout{VIEW_MODE_STRETCH, false, 0, 0, kWidth, kHeight, 2};
  Host().SetView(huge, 7, &layout, false);
  EXPECT_TRUE(Host().HasView(huge, 7));
  EXPECT_FALSE(Host().HasView(huge.substr(0, huge.size() - 1), 7));
  EXPECT_FALSE(Host().HasView(huge + 'x', 7));
  EXPECT_FALSE(Host().HasView(huge, 8));

  VideoFrame frame = Frame(huge, kWidth, kHeight, goodPixels_);
  frame.videoSrcType = 7;
  Host().RenderFrame(&frame);
  std::string identifier;
  int32_t videoSrcType = 0;
  ViewLayout out{};
  ASSERT_TRUE(Host().GetView(1, &identifier, &videoSrcType, &out));
  EXPECT_TRUE(identifier == huge);
  EXPECT_EQ(videoSrcType, 7);
  EXPECT_EQ(State().views[1].pixels, stored_.pixels);

  Host().RemoveView(huge, 7, false);
  EXPECT_EQ(Host().GetViewCount(), 1);
  EXPECT_FALSE(Host().HasView(huge, 7));
}

TEST_F(BadInputTest, TenThousandViewsStayInZOrderAndFindable) {
  constexpr int kViews = 10000;
  uint32_t seed = 12345;
  for (int n = 0; n < kViews; ++n) {
    // Unsigned arithmetic wraps modulo 2^32, so the fixed seed gives the same z-orders on every
    // run. The shift leaves 12 bits, 0 to 4095, so 10,000 views must share many of them and ties
    // are tested too.
    seed = seed * 1103515245u + 12345u;
    // Both ends of the range among them.
    const uint32_t zOrder = n == 17 ? kUintMax : n == 4711 ? 0 : seed >> 20;
    const ViewLayout layout{VIEW_MODE_FIT, false, n % 16, n % 12, 3, 2, zOrder};
    Host().SetView("view " + std::to_string(n), n % 3, &layout, false);
  }
  ASSERT_EQ(Host().GetViewCount(), kViews + 1);

  // Order alone would not reveal one view listed twice in place of another; distinct keys must
  // number 10,001, "cam" included.
  std::set<std::pair<std::string, int32_t>> seen;
  uint32_t previous = 0;
  for (uint32_t index = 0; index <= static_cast<uint32_t>(kViews); ++index) {
    std::string identifier;
    int32_t videoSrcType = 0;
    ViewLayout layout{};
    ASSERT_TRUE(Host().GetView(index, &identifier, &videoSrcType, &layout));
    ASSERT_LE(previous, layout.zOrder) << "at " << index;
    previous = layout.zOrder;
    seen.emplace(identifier, videoSrcType);
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(kViews + 1));
  // View 17 has the largest z-order and must come last; compared as signed values it would be -1
  // and sort below 0.
  EXPECT_EQ(previous, kUintMax);
  for (int n = 0; n < kViews; n += 997) {
    EXPECT_TRUE(Host().HasView("view " + std::to_string(n), n % 3)) << n;
  }

  // The last view declared takes a frame and is drawn with all the others.
  const std::string last = "view " + std::to_string(kViews - 1);
  VideoFrame frame = Frame(last, kWidth, kHeight, goodPixels_);
  frame.videoSrcType = (kViews - 1) % 3;
  Host().RenderFrame(&frame);
  // 5000 % 3 is 2, the source type this view was declared with; the key is the identifier and the
  // type together.
  Host().RemoveView("view 5000", 5000 % 3, true);
  EXPECT_EQ(Host().GetViewCount(), kViews);

  Host().RemoveAllViews(true);
  EXPECT_EQ(Host().GetViewCount(), 0);
  for (const COLORREF pixel : window_.ReadPixels()) ASSERT_EQ(pixel, kBackground);
}

// Whatever the layout, a view shows its own picture or nothing: a picture of one colour,
// however scaled, leaves that colour or the background on the window.
TEST_F(BadInputTest, LayoutsAtTheEndsOfTheRangesRoundTripAndDrawOnlyTheirPicture) {
  constexpr COLORREF kFlat = RGB(0xC0, 0x30, 0x90);
  const std::vector<uint8_t> flat = FlatPixels(kWidth, kHeight, kFlat);
  const VideoFrame frame = Frame("cam", kWidth, kHeight, flat);
  Host().RenderFrame(&frame);

  // Start and length, used for both axes. -2147483648 + 4294967295 ends at 2147483647 and spans
  // the window; with 0x80000000 the end is exactly 0, just left of it. 2147483647 + 1 no longer
  // fits a signed 32-bit value, and 2 + 4294967294 is 2^32, which wraps to 0.
  const std::pair<int32_t, uint32_t> spans[] = {
      {kIntMin, kUintMax}, {kIntMin, 0x80000000u}, {kIntMin, 0},  {-1, kUintMax},
      {kIntMax, kUintMax}, {kIntMax, 1},           {kIntMax, 0x80000000u},
      {0, 0x7FFFFFFFu},    {2, kUintMax - 1},
  };
  const int32_t modes[] = {VIEW_MODE_STRETCH, VIEW_MODE_FIT};
  const uint32_t zOrders[] = {0, kUintMax};
  int n = 0;
  for (const auto& [x, width] : spans) {
    for (const auto& [y, height] : spans) {
      for (const bool fullscreen : {false, true}) {
        const ViewLayout layout{modes[n % 2], fullscreen, x, y, width, height, zOrders[n / 2 % 2]};
        ++n;
        Host().SetView("cam", 0, &layout, true);
        std::string identifier;
        int32_t videoSrcType = -1;
        ViewLayout out{};
        ASSERT_TRUE(Host().GetView(0, &identifier, &videoSrcType, &out));
        EXPECT_TRUE(SameLayout(out, layout)) << x << ", " << y << ", " << width << " x " << height;
        const std::vector<COLORREF> pixels = window_.ReadPixels();
        for (size_t at = 0; at < pixels.size(); ++at) {
          // Stretched over the whole client area, the picture covers all of it.
          const bool covered = fullscreen && layout.mode == VIEW_MODE_STRETCH;
          ASSERT_TRUE(pixels[at] == kFlat || (!covered && pixels[at] == kBackground))
              << "pixel " << at << " of " << x << ", " << y << ", " << width << " x " << height
              << (fullscreen ? " fullscreen" : "") << " mode " << layout.mode;
        }
      }
    }
  }

  // Modes other than stretch and fit are kept as they are and draw nothing.
  for (const int32_t mode : {kIntMin, -1, 0, 3, kIntMax}) {
    // Fullscreen and with a full-size rectangle, so that a picture drawn in spite of the mode
    // would show.
    const ViewLayout layout{mode, true, 0, 0, kWidth, kHeight, 0};
    Host().SetView("cam", 0, &layout, true);
    ViewLayout out{};
    std::string identifier;
    int32_t videoSrcType = -1;
    ASSERT_TRUE(Host().GetView(0, &identifier, &videoSrcType, &out));
    EXPECT_EQ(out.mode, mode);
    for (const COLORREF pixel : window_.ReadPixels()) ASSERT_EQ(pixel, kBackground) << mode;
  }
}

TEST_F(BadInputTest, ANullLayoutChangesNothing) {
  Host().SetView("cam", 0, nullptr, true);
  Host().SetView("new", 0, nullptr, true);
  // The fixture clears the recorded calls at the end of its setup, so anything recorded here comes
  // from the two calls above. Even the redraw they ask for must not reach the layer.
  EXPECT_TRUE(layer_.Calls().empty());
  EXPECT_EQ(Host().GetViewCount(), 1);
  EXPECT_FALSE(Host().HasView("new", 0));
  ViewLayout out{};
  std::string identifier;
  int32_t videoSrcType = -1;
  ASSERT_TRUE(Host().GetView(0, &identifier, &videoSrcType, &out));
  EXPECT_TRUE(SameLayout(out, kCamLayout));
}

TEST_F(BadInputTest, IndicesPastTheEndWriteNothing) {
  // With "cam" alone in the list, 1 is the first index past the end. The last two are -2147483648
  // and -1 as signed values, which would slip under a signed upper bound.
  for (const uint32_t index : {1u, 2u, 0x7FFFFFFFu, 0x80000000u, kUintMax}) {
    std::string identifier = "untouched";
    int32_t videoSrcType = 0x5A5A5A5A;
    ViewLayout layout;
    // A non-zero fill, so that a call which clears the layout before it fails is noticed too.
    std::memset(&layout, 0xA5, sizeof layout);
    const ViewLayout before = layout;
    EXPECT_FALSE(Host().GetView(index, &identifier, &videoSrcType, &layout)) << index;
    EXPECT_EQ(identifier, "untouched") << index;
    EXPECT_EQ(videoSrcType, 0x5A5A5A5A) << index;
    EXPECT_EQ(std::memcmp(&layout, &before, sizeof layout), 0) << index;
  }
}

}  // namespace
}  // namespace korvane::av::testing
