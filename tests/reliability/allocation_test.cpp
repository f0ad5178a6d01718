// The module's heap use, counted through operator new: a steady stream and its compositions
// allocate nothing once warm, lying frames allocate no more than the pictures they declare, and
// an allocation that fails anywhere in a host's calls drops that one frame or change, with no
// exception reaching the host.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "heap_bytes.h"
#include "korvane/av/av_interfaces.h"
#include "korvane/av/diagnostics.h"
#include "korvane/av/host_window.h"
#include "rootview/gdi_video_root_view.h"
#include "support/allocation_counter.h"
#include "support/report_counter.h"

namespace korvane::av::testing {
namespace {

constexpr int32_t kWindowWidth = 640, kWindowHeight = 360;

struct Source {
  const char* key;
  int32_t width, height, rotate;
  ViewLayout layout;
};

// Views drawn one to one, shrunk, enlarged, turned, in a whole-factor shrink, and one that
// never gets a picture.
const Source kSources[] = {
    {"same", 160, 120, ROTATE_0, {VIEW_MODE_STRETCH, false, 0, 0, 160, 120, 1}},
    {"shrunk", 640, 360, ROTATE_180, {VIEW_MODE_FIT, false, 170, 0, 200, 150, 2}},
    {"grown", 64, 48, ROTATE_0, {VIEW_MODE_STRETCH, false, 380, 0, 250, 190, 3}},
    {"turned", 96, 64, ROTATE_90, {VIEW_MODE_FIT, false, 0, 200, 150, 150, 4}},
    {"halved", 320, 240, ROTATE_270, {VIEW_MODE_STRETCH, false, 200, 200, 120, 160, 5}},
};

// A host with a root view from the factory on an off-screen window, showing kSources.
class Host {
 public:
  Host()
      : window_(AVAPI_CreateOffscreenWindow(kWindowWidth, kWindowHeight)),
        view_(AVVideoRootView::CreateInstance()) {
    view_->Init(window_);
    view_->SetBackgroundColor(RGB(1, 2, 3));
    for (const Source& source : kSources) {
      view_->SetView(source.key, 0, &source.layout, false);
      std::vector<uint8_t>& pixels = pixels_.emplace_back(
          size_t(source.width) * size_t(source.height) * 3, uint8_t(source.width));
      frames_.push_back(VideoFrame{source.key, FRAME_FORMAT_RGB24, source.width, source.height,
                                   {}, source.rotate, 0, static_cast<uint32_t>(pixels.size()),
                                   pixels.data()});
    }
    const ViewLayout empty{VIEW_MODE_FIT, false, 10, 10, 50, 50, 9};
    view_->SetView("empty", 0, &empty, false);
  }
  ~Host() {
    view_->Release();
    AVAPI_DestroyOffscreenWindow(window_);
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  AVVideoRootView& View() { return *view_; }

  // One frame for every source, the last of them composing whatever the clock says.
  void Pass() {
    for (const VideoFrame& frame : frames_) {
      if (&frame == &frames_.back()) static_cast<GDIVideoRootView&>(*view_).State().lastComposeMs = 0;
      view_->RenderFrame(&frame);
    }
  }

  // A composition that a view operation asks for, changing nothing.
  void Redraw() { view_->SetView("same", 0, &kSources[0].layout, true); }

 private:
  const HWND window_;
  AVVideoRootView* const view_;
  std::vector<std::vector<uint8_t>> pixels_;
  std::vector<VideoFrame> frames_;
};

TEST(Allocations, NoneInASteadyStreamOrItsCompositionsOnceWarm) {
  Host host;
  for (int warmUp = 0; warmUp < 3; ++warmUp) {
    host.Pass();
    host.Redraw();
  }
  for (int pass = 0; pass < 20; ++pass) {
    const AllocationCount frames;
    host.Pass();
    EXPECT_EQ(frames.Allocations(), 0u) << "frames of pass " << pass;
    const AllocationCount redraw;
    host.Redraw();
    host.View().RemoveView("nobody", 0, true);
    EXPECT_EQ(redraw.Allocations(), 0u) << "redraws of pass " << pass;
  }
}

// --- Lying frames ------------------------------------------------------------------------------

struct LyingFrame {
  const char* name;
  int32_t width, height, rotate, colorFormat;
  uint32_t dataSize;
  // What the module may allocate for it: the picture the frame declares, when it is one that
  // the module stores.
  size_t allowedBytes;
};

constexpr uint32_t kHuge = 0xFFFFFFFF;

const LyingFrame kLyingFrames[] = {
    {"unknown rotation -1, 4 GiB claimed", 8, 8, -1, FRAME_FORMAT_RGB24, kHuge, 0},
    {"unknown rotation 4, 4 GiB claimed", 8, 8, 4, FRAME_FORMAT_RGB24, kHuge, 0},
    {"unknown rotation INT_MIN", 8, 8, INT_MIN, FRAME_FORMAT_RGB24, kHuge, 0},
    {"unknown rotation INT_MAX", 8, 8, INT_MAX, FRAME_FORMAT_RGB24, kHuge, 0},
    {"4 GiB claimed for a 4 x 4 picture", 4, 4, ROTATE_0, FRAME_FORMAT_RGB24, kHuge, 4 * 12},
    {"4 GiB claimed, turned", 4, 2, ROTATE_90, FRAME_FORMAT_RGB24, kHuge, 4 * 8},
    {"fewer bytes than the pixels", 640, 480, ROTATE_0, FRAME_FORMAT_RGB24, 16, 0},
    {"sizes whose product overflows", INT_MAX, INT_MAX, ROTATE_0, FRAME_FORMAT_RGB24, kHuge, 0},
    {"a negative width", -640, 480, ROTATE_0, FRAME_FORMAT_RGB24, kHuge, 0},
    {"a negative height, turned", 640, -480, ROTATE_270, FRAME_FORMAT_RGB24, kHuge, 0},
    {"no width", 0, 480, ROTATE_90, FRAME_FORMAT_RGB24, kHuge, 0},
    {"a padded picture over 4 GiB", 1, 0x55555555, ROTATE_0, FRAME_FORMAT_RGB24, kHuge, 0},
    {"another pixel format", 8, 8, ROTATE_0, 7, kHuge, 0},
    {"no bytes", 8, 8, ROTATE_0, FRAME_FORMAT_RGB24, 0, 0},
};

TEST(Allocations, LyingFramesMakeNoMoreThanThePictureTheyDeclare) {
  Host host;
  host.Pass();
  host.Pass();
  // 64 real bytes behind every frame, whatever it claims: enough for the small pictures that
  // are stored, which are read whole.
  const std::vector<uint8_t> real(64, 0x5A);
  const size_t residentBefore = ResidentBytes();
  for (const LyingFrame& lie : kLyingFrames) {
    SCOPED_TRACE(lie.name);
    const VideoFrame frame{"shrunk",      lie.colorFormat, lie.width, lie.height, {},
                           lie.rotate,    0,               lie.dataSize, real.data()};
    const AllocationCount count;
    host.View().RenderFrame(&frame);
    EXPECT_LE(count.Largest(), lie.allowedBytes);
    EXPECT_LE(count.Bytes(), lie.allowedBytes);
    // The next good pass brings the picture back.
    host.Pass();
  }
  const size_t residentAfter = ResidentBytes();
  std::printf("resident set before the lying frames %.1f MB, after %.1f MB\n",
              double(residentBefore) / 1e6, double(residentAfter) / 1e6);
  EXPECT_LT(residentAfter, residentBefore + (size_t{16} << 20));
}

// --- Allocations that fail ---------------------------------------------------------------------

// Identifiers long enough that every copy of them allocates.
const std::string kLongA = "a camera whose name does not fit a short string";
const std::string kLongB = "a screen share whose name does not fit a short string";

// A host's calls touching everything that allocates: views added and changed, frames of
// growing sizes, compositions, queries and removals. The host's side of them is made
// beforehand (identifiers travel by value, so each call takes a copy made here), so that an
// allocation failed while they run is one of the module's.
class HostCalls {
 public:
  HostCalls() : pixels_(200 * 200 * 3, 0x3C) {
    for (const int32_t size : {8, 64, 200}) {
      frames_.push_back(VideoFrame{kLongA, FRAME_FORMAT_RGB24, size, size, {}, ROTATE_90, 0,
                                   static_cast<uint32_t>(size * size * 3), pixels_.data()});
      frames_.push_back(VideoFrame{kLongB, FRAME_FORMAT_RGB24, size, size / 2, {}, ROTATE_0, 1,
                                   static_cast<uint32_t>(size * (size / 2) * 3), pixels_.data()});
    }
    for (int i = 0; i < 4; ++i) names_.insert(names_.end(), {kLongA, kLongB});
    identifier_.reserve(kLongB.size() + 1);
  }

  void Run(AVVideoRootView& view) {
    const ViewLayout full{VIEW_MODE_FIT, true, 0, 0, 0, 0, 2};
    const ViewLayout corner{VIEW_MODE_STRETCH, false, 10, 10, 100, 80, 1};
    view.SetView(Next(), 0, &corner, false);
    view.SetView(Next(), 1, &full, true);
    for (const VideoFrame& frame : frames_) view.RenderFrame(&frame);
    int32_t type = 0;
    ViewLayout layout{};
    view.GetView(0, &identifier_, &type, &layout);
    Next();
    view.HasView(Next(), 1);
    view.SetView(Next(), 0, &full, true);
    view.RemoveView(Next(), 1, true);
    Next();
    view.SetView(Next(), 1, &corner, false);
    view.RemoveAllViews(true);
  }

 private:
  // The next identifier made beforehand: kLongA and kLongB by turns.
  std::string Next() {
    std::string next = std::move(names_[next_]);
    next_ = (next_ + 1) % names_.size();
    return next;
  }

  std::vector<uint8_t> pixels_;
  std::vector<VideoFrame> frames_;
  std::vector<std::string> names_;
  size_t next_ = 0;
  std::string identifier_;
};

// Whether the registry agrees with itself: every view at a position is found by its key.
::testing::AssertionResult Consistent(AVVideoRootView& view) {
  const int32_t count = view.GetViewCount();
  int fullscreen = 0;
  for (int32_t i = 0; i < count; ++i) {
    std::string identifier;
    int32_t type = 0;
    ViewLayout layout{};
    if (!view.GetView(static_cast<uint32_t>(i), &identifier, &type, &layout)) {
      return ::testing::AssertionFailure() << "no view at " << i << " of " << count;
    }
    if (!view.HasView(identifier, type)) {
      return ::testing::AssertionFailure() << "view " << i << " not found by its key";
    }
    fullscreen += layout.fullscreen ? 1 : 0;
  }
  if (fullscreen > 1) return ::testing::AssertionFailure() << fullscreen << " fullscreen views";
  return ::testing::AssertionSuccess();
}

TEST(Allocations, EveryAllocationOfAHostsCallsFailedInTurnReachesNoHost) {
  const HWND window = AVAPI_CreateOffscreenWindow(kWindowWidth, kWindowHeight);
  size_t allocations = 0;
  {
    AVVideoRootView* view = AVVideoRootView::CreateInstance();
    view->Init(window);
    HostCalls calls;
    const AllocationCount count;
    calls.Run(*view);
    allocations = count.Allocations();
    view->Release();
  }
  ASSERT_GT(allocations, 10u);
  for (size_t failing = 0; failing < allocations; ++failing) {
    SCOPED_TRACE(::testing::Message() << "allocation " << failing << " of " << allocations
                                      << " fails");
    AVVideoRootView* view = AVVideoRootView::CreateInstance();
    ASSERT_NE(view, nullptr);
    view->Init(window);
    HostCalls calls, again;
    {
      const FailedAllocations failure(failing);
      EXPECT_NO_THROW(calls.Run(*view));
    }
    EXPECT_TRUE(Consistent(*view));
    // Whatever failed, the root view goes on working.
    EXPECT_NO_THROW(again.Run(*view));
    EXPECT_EQ(view->GetViewCount(), 0);
    view->Release();
  }
  AVAPI_DestroyOffscreenWindow(window);
}

// ... and says so, once while memory stays short, and counts the frame as dropped for it.
TEST(Allocations, AFrameWhoseBufferCannotGrowLeavesTheLastPicture) {
  Host host;
  host.Pass();
  const ViewEntry before = static_cast<GDIVideoRootView&>(host.View()).State().views.at(1);
  ASSERT_STREQ(before.identifier.c_str(), "shrunk");
  const std::vector<uint8_t> larger(1280 * 720 * 3, 0x11);
  const VideoFrame frame{"shrunk", FRAME_FORMAT_RGB24, 1280, 720, {}, ROTATE_0, 0,
                         static_cast<uint32_t>(larger.size()), larger.data()};
  const ReportCounter reports(DIAG_OUT_OF_MEMORY);
  {
    const FailedAllocations failure(0, 0, /*atLeast=*/larger.size());
    EXPECT_NO_THROW(host.View().RenderFrame(&frame));
    EXPECT_NO_THROW(host.View().RenderFrame(&frame));
    EXPECT_EQ(failure.Failed(), 2u);
  }
  EXPECT_EQ(reports.Reports(), 1);
  const auto& state = static_cast<GDIVideoRootView&>(host.View()).State();
  EXPECT_EQ(state.statistics.framesDroppedNoMemory, 2u);
  const ViewEntry& after = state.views.at(1);
  EXPECT_EQ(after.pixels, before.pixels);
  EXPECT_EQ(after.frameWidth, before.frameWidth);
  EXPECT_EQ(after.frameHeight, before.frameHeight);
}

TEST(Allocations, FactoriesThatGetNoMemoryGiveNothing) {
  const FailedAllocations failure(0, UINT64_MAX);
  AVVideoRootView* view = nullptr;
  EXPECT_NO_THROW(view = AVVideoRootView::CreateInstance());
  EXPECT_EQ(view, nullptr);
  HWND window = reinterpret_cast<HWND>(1);
  EXPECT_NO_THROW(window = AVAPI_CreateOffscreenWindow(8, 8));
  EXPECT_EQ(window, nullptr);
}

}  // namespace
}  // namespace korvane::av::testing
