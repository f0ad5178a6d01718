// What the composition leaves in a real window: the platform's own drawing beneath, read back.
// All views are drawn at 1:1, where every backend copies exactly.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "compose/back_buffer.h"
#include "compose/compose_fixture.h"
#include "compose/compose_views.h"
#include "support/test_views.h"
#include "korvane/av/av_interfaces.h"
#include "support/pixel_compare.h"

namespace korvane::av::testing {
namespace {

constexpr int kWidth = 61;
constexpr int kHeight = 47;
constexpr COLORREF kBackground = RGB(20, 40, 60);

// The window as the composition should leave it, painted the obvious way.
class ExpectedImage {
 public:
  explicit ExpectedImage(COLORREF background)
      : pixels_(static_cast<size_t>(kWidth) * kHeight, background) {}

  void Draw(const ViewEntry& view, uint32_t seed) {
    for (int32_t row = 0; row < static_cast<int32_t>(view.frameHeight); ++row) {
      for (int32_t column = 0; column < static_cast<int32_t>(view.frameWidth); ++column) {
        const int32_t x = view.x + column;
        const int32_t y = view.y + row;
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
        pixels_[static_cast<size_t>(y) * kWidth + x] = GradientColor(seed, column, row);
      }
    }
  }

  const std::vector<COLORREF>& Pixels() const { return pixels_; }

 private:
  std::vector<COLORREF> pixels_;
};

class ComposePixelsTest : public ComposeTest {
 protected:
  ComposePixelsTest() : ComposeTest(kWidth, kHeight) { state.backgroundColor = kBackground; }

  // A stretched view whose picture is exactly its rectangle's size, so it is drawn 1:1. Gives
  // its place in the list, since adding views moves the entries.
  size_t AddView(int32_t x, int32_t y, uint32_t width, uint32_t height, uint32_t seed,
                 int32_t mode = VIEW_MODE_STRETCH) {
    ViewEntry view = TestView(mode, false, x, y, width, height);
    view.zOrder = static_cast<uint32_t>(state.views.size());
    StoreTestPicture(view, width, height, [seed](uint32_t column, uint32_t row) {
      return GradientColor(seed, column, row);
    });
    state.views.push_back(std::move(view));
    return state.views.size() - 1;
  }

  void Compose() { ComposeViews(state, state.views.cbegin(), state.views.cend()); }

  // Only a change of client size rebuilds the back buffer; this one ends at the test's size.
  void RebuildThroughAResize() {
    window.Resize(kWidth + 1, kHeight);
    EnsureBackBuffer(state);
    window.Resize(kWidth, kHeight);
    EnsureBackBuffer(state);
  }
};

TEST_F(ComposePixelsTest, OverlappingViewsShowBackgroundLowerAndHigherViewWhereEachBelongs) {
  // Odd widths need padded rows; one view hangs over the left edge and is clipped.
  const size_t lower = AddView(5, 4, 21, 15, 1);
  const size_t higher = AddView(15, 10, 17, 13, 2, VIEW_MODE_FIT);
  const size_t clipped = AddView(-3, 40, 9, 5, 3);
  ExpectedImage expected(kBackground);
  expected.Draw(state.views[lower], 1);
  expected.Draw(state.views[higher], 2);
  expected.Draw(state.views[clipped], 3);
  ViewEntry unseen;  // declared, but no picture yet: never drawn
  unseen.mode = VIEW_MODE_STRETCH;
  unseen.fullscreen = true;
  unseen.zOrder = 9;
  state.views.push_back(unseen);

  EnsureBackBuffer(state);
  Compose();
  EXPECT_TRUE(SamePixels(window.ReadPixels(), expected.Pixels(), kWidth));
}

TEST_F(ComposePixelsTest, BackgroundColourShowsFromTheNextRebuildOn) {
  EnsureBackBuffer(state);
  Compose();
  EXPECT_TRUE(SamePixels(window.ReadPixels(), ExpectedImage(kBackground).Pixels(), kWidth));

  state.backgroundColor = RGB(200, 100, 50);
  Compose();
  EXPECT_TRUE(SamePixels(window.ReadPixels(), ExpectedImage(kBackground).Pixels(), kWidth));

  RebuildThroughAResize();
  Compose();
  EXPECT_TRUE(
      SamePixels(window.ReadPixels(), ExpectedImage(RGB(200, 100, 50)).Pixels(), kWidth));
}

TEST_F(ComposePixelsTest, AfterUninitNothingIsDrawnUntilTheClientSizeChanges) {
  ViewEntry& view = state.views[AddView(3, 2, 30, 20, 4)];
  EnsureBackBuffer(state);
  Compose();
  ExpectedImage shown(kBackground);
  shown.Draw(view, 4);
  ASSERT_TRUE(SamePixels(window.ReadPixels(), shown.Pixels(), kWidth));

  ReleaseDrawingObjects(state);
  StoreTestPicture(view, 30, 20,
                   [](uint32_t column, uint32_t row) { return GradientColor(5, column, row); });
  EnsureBackBuffer(state);
  Compose();
  EXPECT_TRUE(SamePixels(window.ReadPixels(), shown.Pixels(), kWidth));

  RebuildThroughAResize();
  Compose();
  ExpectedImage resumed(kBackground);
  resumed.Draw(view, 5);
  EXPECT_TRUE(SamePixels(window.ReadPixels(), resumed.Pixels(), kWidth));
}

}  // namespace
}  // namespace korvane::av::testing
