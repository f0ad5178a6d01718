// Frame-driven compositions, at most one every 33 ms of the clock the test sets.
#include "frames/throttle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "compose/compose_views.h"
#include "frames/render_frame.h"
#include "frames_fixture.h"
#include "views/view_registry.h"

namespace korvane::av {
namespace {

class ThrottleTest : public testing::FramesTest {
 protected:
  ThrottleTest() { DeclareView("cam", StretchLayout(0, 0, 4, 4)); }

  // Renders a frame with the clock at `milliseconds`; true when it composed.
  bool RenderAt(int64_t milliseconds) {
    layer_.SetMilliseconds(milliseconds);
    layer_.ClearCalls();
    const VideoFrame frame = MakeFrame("cam", 4, 4, ROTATE_0, pixels_);
    RenderFrame(state_, &frame);
    return !layer_.CallsOf("BitBlt").empty();
  }

  const testing::GuardedBytes pixels_ = PatternPixels(4, 4);
};

TEST_F(ThrottleTest, ComposesOnceThirtyThreeMillisecondsHavePassed) {
  struct Step {
    int64_t clock;
    bool composes;
    int64_t lastComposeMs;
  };
  const Step steps[] = {
      {100, true, 100}, {120, false, 100}, {132, false, 100}, {133, true, 133}, {140, false, 133}};
  // A redraw of the views between frames goes past the throttle and changes none of it.
  for (const bool redrawBetween : {false, true}) {
    state_.lastComposeMs = 0;
    for (const Step& step : steps) {
      if (redrawBetween) {
        const ViewLayout layout = StretchLayout(1, 1, 4, 4);
        SetView(state_, "cam", 0, &layout);
        RedrawViews(state_);
      }
      EXPECT_EQ(RenderAt(step.clock), step.composes)
          << "clock " << step.clock << (redrawBetween ? ", with redraws" : "");
      EXPECT_EQ(state_.lastComposeMs, step.lastComposeMs) << "clock " << step.clock;
    }
  }
}

TEST_F(ThrottleTest, AClockThatWentBackComposesAtOnce) {
  state_.lastComposeMs = 500;
  EXPECT_TRUE(RenderAt(490));
  EXPECT_EQ(state_.lastComposeMs, 490);
}

TEST_F(ThrottleTest, ACompositionThatCouldNotDrawStillCounts) {
  layer_.Fail("GetDC");
  EXPECT_FALSE(RenderAt(100));
  EXPECT_EQ(state_.lastComposeMs, 100);
  EXPECT_EQ(layer_.CallsOf("GetDC").size(), 2u);  // the back buffer's build, then the pass
}

}  // namespace
}  // namespace korvane::av
