/*
 * Checks a composition pass by the drawing calls it makes, not by pixels. Each test builds the
 * back buffer first, clears the recorder so that the log holds the pass alone, then runs Compose
 * and compares call names and arguments with fixed values. Handles and pixel pointers go through
 * the recorder's ids, so a test also sees which object a call used. Covered are a full pass, a
 * pass that gets no window context, and a window that has outgrown its buffer.
 */
#include "compose/compose_views.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compose/back_buffer.h"
#include "compose/compose_fixture.h"
#include "support/test_views.h"
#include "korvane/av/av_interfaces.h"

namespace korvane::av::testing {
namespace {

using Names = std::vector<std::string>;
using Args = std::vector<int64_t>;

int64_t Id(const void* handle) { return RecordingLayer::Id(handle); }

void Compose(RootViewState& state) {
  ComposeViews(state, state.views.cbegin(), state.views.cend());
}

COLORREF Grey(uint32_t, uint32_t) { return RGB(128, 128, 128); }

TEST_F(ComposeTest, PassFillsDrawsEveryViewWithAPictureInOrderAndCopiesOnce) {
  EnsureBackBuffer(state);
  state.views.push_back(TestView(VIEW_MODE_STRETCH, false, 10, 20, 320, 240));
  StoreTestPicture(state.views.back(), 16, 8, Grey);
  state.views.push_back(TestView(VIEW_MODE_STRETCH, true, 0, 0, 0, 0));  // no picture yet
  state.views.push_back(TestView(3, true, 5, 5, 100, 100));
  StoreTestPicture(state.views.back(), 4, 4, Grey);
  state.views.push_back(TestView(VIEW_MODE_FIT, true, 0, 0, 0, 0));
  StoreTestPicture(state.views.back(), 1000, 500, Grey);
  // Drops the calls that built the back buffer; the exact list below must hold the pass's own
  // calls only.
  recorder.ClearCalls();

  Compose(state);
  EXPECT_EQ(recorder.CallNames(), (Names{"GetClientRect", "GetDC", "FillRect", "StretchDIBits",
                                         "StretchDIBits", "StretchDIBits", "BitBlt", "ReleaseDC"}));
  const int64_t memoryDC = Id(state.memoryDC);
  const int64_t windowDC = ResultOf("GetDC");
  const int64_t copy = static_cast<int64_t>(SRCCOPY);
  EXPECT_EQ(recorder.CallsOf("FillRect")[0].args,
            (Args{memoryDC, 0, 0, 800, 600, Id(state.backgroundBrush)}));
  const auto transfers = recorder.CallsOf("StretchDIBits");
  ASSERT_EQ(transfers.size(), 3u);
  // References into the list are taken after the last push_back, since growing the list can move
  // its entries.
  const ViewEntry& first = state.views[0];
  EXPECT_EQ(transfers[0].args,
            (Args{memoryDC, 10, 20, 320, 240, 0, 0, 16, 8, Id(first.pixels.data()),
                  Id(&first.bitmapInfo), DIB_RGB_COLORS, copy}));
  // A mode that draws nothing still gets its transfer, to an empty rectangle at the origin.
  const ViewEntry& third = state.views[2];
  EXPECT_EQ(transfers[1].args, (Args{memoryDC, 0, 0, 0, 0, 0, 0, 4, 4, Id(third.pixels.data()),
                                     Id(&third.bitmapInfo), DIB_RGB_COLORS, copy}));
  // Fit in the 800 x 600 client: at full width a 1000 x 500 picture is 800 * 500 / 1000 = 400
  // tall, and the 200 rows left over put its top at 100.
  const ViewEntry& fourth = state.views[3];
  EXPECT_EQ(transfers[2].args,
            (Args{memoryDC, 0, 100, 800, 400, 0, 0, 1000, 500, Id(fourth.pixels.data()),
                  Id(&fourth.bitmapInfo), DIB_RGB_COLORS, copy}));
  EXPECT_EQ(recorder.CallsOf("BitBlt")[0].args,
            (Args{windowDC, 0, 0, 800, 600, memoryDC, 0, 0, copy}));
  EXPECT_EQ(recorder.CallsOf("ReleaseDC")[0].args, (Args{Id(window.Handle()), windowDC}));
}

TEST_F(ComposeTest, PassWithoutAWindowContextMakesNoFurtherCall) {
  EnsureBackBuffer(state);
  state.views.push_back(TestView(VIEW_MODE_STRETCH, true, 0, 0, 0, 0));
  StoreTestPicture(state.views.back(), 2, 2, Grey);
  // Set after EnsureBackBuffer, so that only the pass meets the failure.
  recorder.Fail("GetDC");
  recorder.ClearCalls();

  // Without a context there is nothing to copy to or to release, so neither a fill nor ReleaseDC
  // may follow.
  Compose(state);
  EXPECT_EQ(recorder.CallNames(), (Names{"GetClientRect", "GetDC"}));
}

TEST_F(ComposeTest, PassAfterTheWindowGrewUsesTheNewSizeAndRebuildsNothing) {
  EnsureBackBuffer(state);
  window.Resize(1024, 768);
  recorder.ClearCalls();

  Compose(state);
  EXPECT_EQ(recorder.CallsOf("FillRect")[0].args,
            (Args{Id(state.memoryDC), 0, 0, 1024, 768, Id(state.backgroundBrush)}));
  EXPECT_EQ(recorder.CallsOf("BitBlt")[0].args[3], 1024);
  EXPECT_EQ(recorder.CallsOf("BitBlt")[0].args[4], 768);
  EXPECT_EQ(recorder.CallNames({"CreateSolidBrush", "CreateCompatibleDC", "CreateCompatibleBitmap",
                                "DeleteBrush", "DeleteMemoryDC", "DeleteBitmap"}),
            Names{});
  // The stored size stays the one the buffer was built for. Storing 1024 x 768 here would hide the
  // resize from EnsureBackBuffer, which rebuilds only when the client size changes.
  EXPECT_EQ(state.clientWidth, 800);
  EXPECT_EQ(state.clientHeight, 600);
}

}  // namespace
}  // namespace korvane::av::testing
