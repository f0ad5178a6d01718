// The redraw that SetView, RemoveView and RemoveAllViews ask for, as the root view runs it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compose/back_buffer.h"
#include "korvane/av/av_interfaces.h"
#include "rootview/gdi_video_root_view.h"
#include "support/recording_layer.h"
#include "support/test_window.h"

namespace korvane::av {
namespace {

using Names = std::vector<std::string>;

// The members are built in the order declared: the layer must exist before the root view that
// takes it, and state is bound from root. The destructor's body runs before any member goes, so
// Release still finds the window and the layer alive.
class RootViewRedrawTest : public ::testing::Test {
 protected:
  RootViewRedrawTest() { root.Init(window.Handle()); }
  ~RootViewRedrawTest() override { root.Release(); }

  static ViewLayout Layout() { return ViewLayout{VIEW_MODE_STRETCH, false, 1, 2, 30, 40, 0}; }

  // Built 64 wide, the width the first test later expects clientWidth to keep.
  testing::TestWindow window{64, 48};
  testing::RecordingLayer recorder;
  GDIVideoRootView& root = *new GDIVideoRootView(recorder);
  RootViewState& state = root.State();
};

// The rows share one root view and run in order: the first two set A and B, and later rows remove
// B and then A, so a row moved elsewhere may meet a different list.
TEST_F(RootViewRedrawTest, RedrawComposesAtOnceWithoutRebuildingOrTouchingTheThrottle) {
  const ViewLayout layout = Layout();
  struct Operation {
    const char* what;
    // A plain function pointer takes only lambdas that capture nothing, so the root view and the
    // layout come in as parameters.
    void (*run)(AVVideoRootView& root, const ViewLayout& layout);
    bool composes;
  };
  const Operation kOperations[] = {
      {"SetView with redraw",
       [](AVVideoRootView& r, const ViewLayout& l) { r.SetView("A", 0, &l, true); }, true},
      {"SetView without redraw",
       [](AVVideoRootView& r, const ViewLayout& l) { r.SetView("B", 0, &l, false); }, false},
      {"SetView with an empty identifier",
       [](AVVideoRootView& r, const ViewLayout& l) { r.SetView("", 0, &l, true); }, false},
      {"SetView without a layout",
       [](AVVideoRootView& r, const ViewLayout&) { r.SetView("C", 0, nullptr, true); }, false},
      {"RemoveView of a view",
       [](AVVideoRootView& r, const ViewLayout&) { r.RemoveView("B", 0, true); }, true},
      {"RemoveView of no view",
       [](AVVideoRootView& r, const ViewLayout&) { r.RemoveView("Z", 0, true); }, true},
      {"RemoveView with an empty identifier",
       [](AVVideoRootView& r, const ViewLayout&) { r.RemoveView("", 0, true); }, false},
      {"RemoveView without redraw",
       [](AVVideoRootView& r, const ViewLayout&) { r.RemoveView("A", 0, false); }, false},
      {"RemoveAllViews with redraw, list empty",
       [](AVVideoRootView& r, const ViewLayout&) { r.RemoveAllViews(true); }, true},
      {"RemoveAllViews without redraw",
       [](AVVideoRootView& r, const ViewLayout&) { r.RemoveAllViews(false); }, false},
  };
  // The window has grown since the back buffer was built; a redraw must not rebuild it.
  EnsureBackBuffer(state);
  window.Resize(80, 60);
  // A marker value: a redraw that stored its own time here would replace 777 and fail the check
  // below.
  state.lastComposeMs = 777;
  for (const Operation& operation : kOperations) {
    recorder.ClearCalls();
    operation.run(root, layout);
    // The whole log is compared in order, so a brush or bitmap created during the redraw fails the
    // row as surely as a missing BitBlt.
    const Names expected = operation.composes
                               ? Names{"GetClientRect", "GetDC", "FillRect", "BitBlt", "ReleaseDC"}
                               : Names{};
    EXPECT_EQ(recorder.CallNames(), expected) << operation.what;
    if (operation.composes) {
      // args[3] is the blit's width: 80 is the window's new size, while clientWidth below stays at
      // the buffer's 64.
      EXPECT_EQ(recorder.CallsOf("BitBlt")[0].args[3], 80) << operation.what;
    }
    EXPECT_EQ(state.lastComposeMs, 777) << operation.what;
    EXPECT_EQ(state.clientWidth, 64) << operation.what;
  }
}

// EnsureBackBuffer is not called here, so memoryDC is still null when the redraw runs, yet BitBlt
// is expected.
TEST_F(RootViewRedrawTest, RedrawBeforeAnyFrameComposesButBuildsNothing) {
  const ViewLayout layout = Layout();
  // Drops whatever Init logged, leaving only SetView's calls.
  recorder.ClearCalls();
  root.SetView("A", 0, &layout, true);
  EXPECT_EQ(recorder.CallNames({"GetDC", "BitBlt", "CreateSolidBrush", "CreateCompatibleDC",
                                "CreateCompatibleBitmap"}),
            (Names{"GetDC", "BitBlt"}));
  EXPECT_EQ(state.lastComposeMs, 0);
  EXPECT_EQ(state.memoryDC, nullptr);
}

}  // namespace
}  // namespace korvane::av
