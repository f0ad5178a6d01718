/*
 * Checks where the demo's views go in a window: the main view fullscreen at the bottom, the shared
 * view and the preview as rectangles that never leave the window.
 */
#include <gtest/gtest.h>

#include "scene_layout.h"

namespace korvane::av::demo {
namespace {

TEST(SceneLayout, MainViewFillsTheWindowKeepingItsAspect) {
  const ViewLayout main = LayoutFor(ViewRole::kMain, Size{1280, 720});
  EXPECT_EQ(main.mode, VIEW_MODE_FIT);
  EXPECT_TRUE(main.fullscreen);
  EXPECT_EQ(main.zOrder, 0u);
}

// Whatever the window's size, the two rectangles lie inside it, the preview on top.
TEST(SceneLayout, RectanglesStayInsideTheWindowAtEverySize) {
  // In the windows one pixel wide or high, a fraction of the side would round down to 0, which the
  // checks for at least 1 would catch.
  for (Size window : {Size{1280, 720}, Size{1, 1}, Size{3, 2}, Size{641, 1}, Size{1, 641},
                      Size{16384, 16384}}) {
    for (ViewRole role : {ViewRole::kShared, ViewRole::kPreview}) {
      const ViewLayout layout = LayoutFor(role, window);
      SCOPED_TRACE(::testing::Message() << window.width << "x" << window.height << " role "
                                        << static_cast<int>(role));
      EXPECT_FALSE(layout.fullscreen);
      EXPECT_GE(layout.x, 0);
      EXPECT_GE(layout.y, 0);
      EXPECT_GE(layout.width, 1u);
      EXPECT_GE(layout.height, 1u);
      // Widened to signed 64 bits, the sum of offset and size cannot wrap and pass by mistake.
      EXPECT_LE(layout.x + static_cast<int64_t>(layout.width), window.width);
      EXPECT_LE(layout.y + static_cast<int64_t>(layout.height), window.height);
    }
    EXPECT_GT(LayoutFor(ViewRole::kPreview, window).zOrder,
              LayoutFor(ViewRole::kShared, window).zOrder);
  }
}

}  // namespace
}  // namespace korvane::av::demo
