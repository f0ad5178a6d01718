// The root view's life as a host drives it: the factory, Init, and Release.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compose/back_buffer.h"
#include "korvane/av/av_interfaces.h"
#include "rootview/gdi_video_root_view.h"
#include "support/recording_layer.h"
#include "support/test_window.h"

namespace korvane::av {
namespace {

using testing::RecordingLayer;
using testing::TestWindow;

// Ends a root view through Release instead of delete, also when a failed assertion leaves the test
// early. unique_ptr does not call it for a null pointer.
struct ReleaseRootView {
  void operator()(AVVideoRootView* view) const { view->Release(); }
};
using RootViewPtr = std::unique_ptr<AVVideoRootView, ReleaseRootView>;

// The cast is not checked at run time, so the view must really be a GDIVideoRootView. The result
// refers to the live state: later calls on the view show through it, and it must not be used after
// Release.
RootViewState& StateOf(AVVideoRootView& view) {
  return static_cast<GDIVideoRootView&>(view).State();
}

// Both exported names have the same signature, so one loop can hold them to the same expectations.
const struct {
  const char* name;
  AVVideoRootView* (*create)();
} kFactories[] = {
    {"AVVideoRootView::CreateInstance", &AVVideoRootView::CreateInstance},
    {"AVAPI_CreateInstance", &AVAPI_CreateInstance},
};

TEST(RootViewLifecycle, FactoryMakesAnEmptyRootViewWithoutWindowOrDrawingObjects) {
  for (const auto& factory : kFactories) {
    SCOPED_TRACE(factory.name);
    RootViewPtr view(factory.create());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetViewCount(), 0);
    EXPECT_EQ(view->GetRendererKind(), 2);
    const RootViewState& state = StateOf(*view);
    EXPECT_EQ(state.clientWidth, 0);
    EXPECT_EQ(state.clientHeight, 0);
    EXPECT_EQ(state.backgroundColor, 0u);
    EXPECT_EQ(state.lastComposeMs, 0);
    EXPECT_EQ(state.window, nullptr);
    EXPECT_EQ(state.memoryDC, nullptr);
    EXPECT_EQ(state.backBitmap, nullptr);
    EXPECT_EQ(state.backgroundBrush, nullptr);
  }
}

TEST(RootViewLifecycle, InitKeepsOnlyALiveWindow) {
  TestWindow first(32, 24);
  TestWindow live(16, 8);
  TestWindow destroyed(16, 8);
  destroyed.Destroy();
  const struct {
    const char* what;
    HWND handle;
    bool attached;
  } cases[] = {
      {"null handle", nullptr, false},
      {"destroyed window", destroyed.Handle(), false},
      {"live window", live.Handle(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new root view for each case, so that no case depends on what the one before it attached.
    RootViewPtr view(AVVideoRootView::CreateInstance());
    // A refused handle also detaches the window that an earlier Init attached.
    ASSERT_TRUE(view->Init(first.Handle()));
    EXPECT_EQ(view->Init(c.handle), c.attached);
    // After a refusal the window must be null, not the first window, which shows that the old
    // attachment is gone.
    EXPECT_EQ(StateOf(*view).window, c.attached ? c.handle : nullptr);
  }
}

TEST(RootViewLifecycle, InitWithAnotherWindowLeavesTheBackBufferAlone) {
  // Declared before the view and so destroyed after it: the view still makes its drawing calls
  // through the recorder while it is released.
  RecordingLayer recorder;
  TestWindow first(32, 24);
  TestWindow second(16, 8);
  RootViewPtr view(new GDIVideoRootView(recorder));
  RootViewState& state = StateOf(*view);
  ASSERT_TRUE(view->Init(first.Handle()));
  // Makes the drawing objects at the first window's size, 32 x 24, so that the second Init has
  // something it could wrongly replace.
  EnsureBackBuffer(state);
  const HDC memoryDC = state.memoryDC;
  const HBITMAP backBitmap = state.backBitmap;
  const HBRUSH backgroundBrush = state.backgroundBrush;
  ASSERT_NE(memoryDC, nullptr);

  // Drops the calls made during setup, leaving only those of the second Init to compare.
  recorder.ClearCalls();
  EXPECT_TRUE(view->Init(second.Handle()));
  EXPECT_EQ(state.window, second.Handle());
  // The whole list is compared, so creating or deleting any drawing object here would fail the
  // test, even if the handles came out equal.
  EXPECT_EQ(recorder.CallNames(), std::vector<std::string>{"IsWindow"});
  EXPECT_EQ(state.memoryDC, memoryDC);
  EXPECT_EQ(state.backBitmap, backBitmap);
  EXPECT_EQ(state.backgroundBrush, backgroundBrush);
  // Still the first window's size, not the second's 16 x 8: Init does not measure the window.
  EXPECT_EQ(state.clientWidth, 32);
  EXPECT_EQ(state.clientHeight, 24);
}

// Release frees the drawing objects too, so a host that skips Uninit leaks nothing; after
// Uninit there is nothing left for it to free. The view and its picture go with the root view
// (the sanitizer build checks that no memory is left behind).
TEST(RootViewLifecycle, ReleaseFreesEachDrawingObjectExactlyOnce) {
  for (const bool uninitFirst : {false, true}) {
    SCOPED_TRACE(uninitFirst ? "Uninit twice, then Release" : "Release alone");
    RecordingLayer recorder;
    TestWindow window(16, 8);
    // A raw pointer, because the test calls Release itself and then examines the recorder, which
    // outlives the view.
    auto* view = new GDIVideoRootView(recorder);
    ASSERT_TRUE(view->Init(window.Handle()));
    const ViewLayout layout{VIEW_MODE_STRETCH, false, 0, 0, 16, 8, 0};
    view->SetView("camera", 1, &layout, false);
    const uint8_t pixels[2 * 2 * 3] = {};
    VideoFrame frame{};
    frame.identifier = "camera";
    frame.colorFormat = FRAME_FORMAT_RGB24;
    frame.width = 2;
    frame.height = 2;
    frame.videoSrcType = 1;
    frame.dataSize = sizeof pixels;
    frame.data = pixels;
    view->RenderFrame(&frame);
    const RootViewState& state = view->State();
    // Proves that the frame's picture was stored, so that Release has pixel memory to give back as
    // well as drawing objects.
    ASSERT_FALSE(state.views.at(0).pixels.empty());
    // The ids are copied while the objects exist, since the state cannot be read after Release.
    // Their order, brush, memory DC, bitmap, is the order in which the deletions are expected.
    const std::vector<int64_t> handles = {RecordingLayer::Id(state.backgroundBrush),
                                          RecordingLayer::Id(state.memoryDC),
                                          RecordingLayer::Id(state.backBitmap)};
    ASSERT_EQ(std::set<int64_t>(handles.begin(), handles.end()).count(0), 0u);

    if (uninitFirst) {
      view->Uninit();
      // A repeated Uninit must delete nothing more; a second deletion would lengthen the recorded
      // list.
      view->Uninit();
    }
    view->Release();

    const std::set<std::string> deletions = {"DeleteBrush", "DeleteMemoryDC", "DeleteBitmap"};
    // Names are compared in order and number, so a missing, repeated or reordered deletion fails.
    EXPECT_EQ(recorder.CallNames(deletions),
              (std::vector<std::string>{"DeleteBrush", "DeleteMemoryDC", "DeleteBitmap"}));
    std::vector<int64_t> freed;
    for (const auto& call : recorder.Calls()) {
      // The first argument of each deletion is the id of the object freed; comparing these with
      // the saved ids shows that the view's own objects went, not merely three of the right kinds.
      if (deletions.count(call.name) != 0) freed.push_back(call.args.at(0));
    }
    EXPECT_EQ(freed, handles);
  }
}

}  // namespace
}  // namespace korvane::av
