// Frames of odd widths, turned every way, through a root view onto a real window of the
// platform (Windows GDI there, the software layer elsewhere), read back and compared exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frames_fixture.h"
#include "rootview/gdi_video_root_view.h"
#include "support/pixel_compare.h"

namespace korvane::av {
namespace {

constexpr COLORREF kBackground = RGB(20, 200, 90);
constexpr int32_t kViewX = 7;
constexpr int32_t kViewY = 5;

// The window as it should look: the background, and the turned picture at (kViewX, kViewY).
std::vector<COLORREF> ExpectedWindow(int windowWidth, int windowHeight,
                                     const testing::GuardedBytes& src, int32_t width,
                                     int32_t height, int32_t rotate) {
  const bool quarterTurn = rotate == ROTATE_90 || rotate == ROTATE_270;
  const int32_t pictureWidth = quarterTurn ? height : width;
  const int32_t pictureHeight = quarterTurn ? width : height;
  std::vector<COLORREF> window(static_cast<size_t>(windowWidth) * windowHeight, kBackground);
  for (int32_t r = 0; r < pictureHeight; ++r) {
    for (int32_t c = 0; c < pictureWidth; ++c) {
      int32_t i = r;
      int32_t j = c;
      if (rotate == ROTATE_90) {
        i = height - 1 - c;
        j = r;
      } else if (rotate == ROTATE_180) {
        i = height - 1 - r;
        j = width - 1 - c;
      } else if (rotate == ROTATE_270) {
        i = c;
        j = width - 1 - r;
      }
      const uint8_t* bgr = &src[3 * (static_cast<size_t>(i) * width + j)];
      window[static_cast<size_t>(kViewY + r) * windowWidth + kViewX + c] =
          RGB(bgr[2], bgr[1], bgr[0]);
    }
  }
  return window;
}

class RenderFramePixelsTest : public testing::FramesTest {
 protected:
  // Tall and wide enough for a 641-pixel side at the view's offset.
  RenderFramePixelsTest() : FramesTest(660, 660) {}
};

TEST_F(RenderFramePixelsTest, TurnedPicturesOfOddWidthsReachTheWindowExactly) {
  struct Size {
    int32_t width;
    int32_t height;
  };
  const Size sizes[] = {{3, 2}, {5, 7}, {641, 3}};
  int64_t clock = 1000;
  for (const Size size : sizes) {
    const testing::GuardedBytes pixels = PatternPixels(size.width, size.height);
    for (const int32_t rotate : {ROTATE_0, ROTATE_90, ROTATE_180, ROTATE_270}) {
      const bool quarterTurn = rotate == ROTATE_90 || rotate == ROTATE_270;
      auto* rootView = new GDIVideoRootView(layer_);
      EXPECT_TRUE(rootView->Init(window_.Handle()));
      rootView->SetBackgroundColor(kBackground);
      // The view's rectangle is the turned picture's size, so the transfer is 1:1.
      const ViewLayout layout = StretchLayout(
          kViewX, kViewY, static_cast<uint32_t>(quarterTurn ? size.height : size.width),
          static_cast<uint32_t>(quarterTurn ? size.width : size.height));
      rootView->SetView("cam", 0, &layout, false);
      clock += 100;
      layer_.SetMilliseconds(clock);
      const VideoFrame frame = MakeFrame("cam", size.width, size.height, rotate, pixels);
      rootView->RenderFrame(&frame);
      rootView->Uninit();
      rootView->Release();

      const std::vector<COLORREF> actual = window_.ReadPixels();
      const std::vector<COLORREF> expected = ExpectedWindow(
          window_.Width(), window_.Height(), pixels, size.width, size.height, rotate);
      EXPECT_TRUE(testing::SamePixels(actual, expected, window_.Width()))
          << size.width << "x" << size.height << " rotate " << rotate;
    }
  }
}

}  // namespace
}  // namespace korvane::av
