// The diagnostics as a host meets them, through the shipped module's exports: each of the
// mistakes a new host makes is reported once, stays quiet while it persists, and is reported
// again once it has been mended and made anew.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "korvane/av/av_interfaces.h"
#include "korvane/av/diagnostics.h"
#include "support/test_window.h"

namespace korvane::av {
namespace {

struct Report {
  AVVideoRootView* root;
  int32_t level;
  int32_t code;
  std::string message;
  // What GetViewCount said from inside the callback, which the documented rules allow.
  int32_t viewCount;
};

std::vector<Report> received;

void Receive(void* context, AVVideoRootView* root, int32_t level, int32_t code,
             const char* message) {
  auto* reports = static_cast<std::vector<Report>*>(context);
  reports->push_back({root, level, code, message, root != nullptr ? root->GetViewCount() : -1});
}

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;
constexpr int32_t kFrameWidth = 64;
constexpr int32_t kFrameHeight = 48;

// A host with one view, "camera" of source type 1, in a 1280 x 720 window.
class Host {
 public:
  Host() : window_(std::make_unique<testing::TestWindow>(kWindowWidth, kWindowHeight)) {
    root_->Init(window_->Handle());
    SetLayout(GoodLayout());
    Send(GoodFrame());
  }
  ~Host() { root_->Release(); }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  static ViewLayout GoodLayout() { return {VIEW_MODE_FIT, false, 20, 20, 640, 360, 0}; }
  VideoFrame GoodFrame() const {
    VideoFrame frame{};
    frame.identifier = "camera";
    frame.videoSrcType = 1;
    frame.colorFormat = FRAME_FORMAT_RGB24;
    frame.width = kFrameWidth;
    frame.height = kFrameHeight;
    frame.rotate = ROTATE_0;
    frame.dataSize = static_cast<uint32_t>(pixels_.size());
    frame.data = pixels_.data();
    return frame;
  }

  void Send(const VideoFrame& frame) { root_->RenderFrame(&frame); }
  // A view operation that composes at once, so that what a view or the window lacks shows
  // without waiting for the frame throttle.
  void SetLayout(const ViewLayout& layout) { root_->SetView("camera", 1, &layout, true); }
  void Redraw() { root_->RemoveView("no such view", 0, true); }
  void DestroyWindow() { window_.reset(); }
  void NewWindow() {
    if (!window_) window_ = std::make_unique<testing::TestWindow>(kWindowWidth, kWindowHeight);
    root_->Init(window_->Handle());
  }

  AVVideoRootView* Root() const { return root_; }

 private:
  AVVideoRootView* const root_ = AVAPI_CreateInstance();
  std::unique_ptr<testing::TestWindow> window_;
  const std::vector<uint8_t> pixels_ =
      std::vector<uint8_t>(3 * kFrameWidth * kFrameHeight, 0x40);
};

// A frame that differs from the good one by `change`.
template <typename Change>
void SendChanged(Host& host, Change change) {
  VideoFrame frame = host.GoodFrame();
  change(frame);
  host.Send(frame);
}

ViewLayout LayoutWith(void (*change)(ViewLayout&)) {
  ViewLayout layout = Host::GoodLayout();
  change(layout);
  return layout;
}

struct Mistake {
  const char* name;
  int32_t code;
  int32_t level;
  // One call that makes the mistake, and one that shows the host has mended it.
  void (*make)(Host&);
  void (*mend)(Host&);
  // A phrase the sentence holds.
  const char* says;
};

void SendGood(Host& host) { host.Send(host.GoodFrame()); }
void SetGoodLayout(Host& host) {
  host.SetLayout(Host::GoodLayout());
  SendGood(host);
}

const Mistake kMistakes[] = {
    {"no SetView before the frames", DIAG_NO_VIEW, DIAG_LEVEL_WARNING,
     [](Host& host) {
       host.Root()->RemoveAllViews(false);
       SendGood(host);
     },
     SetGoodLayout, "SetView"},
    {"an identifier that matches no view", DIAG_NO_VIEW, DIAG_LEVEL_WARNING,
     [](Host& host) { SendChanged(host, [](VideoFrame& f) { f.identifier = "Camera"; }); },
     [](Host& host) {
       // A frame of the mistaken key that finds a view is what clears it.
       const ViewLayout layout = Host::GoodLayout();
       host.Root()->SetView("Camera", 1, &layout, false);
       SendChanged(host, [](VideoFrame& f) { f.identifier = "Camera"; });
       host.Root()->RemoveView("Camera", 1, false);
     },
     "\"Camera\" (source type 1)"},
    {"a source type that matches no view", DIAG_NO_VIEW, DIAG_LEVEL_WARNING,
     [](Host& host) { SendChanged(host, [](VideoFrame& f) { f.videoSrcType = 2; }); },
     [](Host& host) {
       const ViewLayout layout = Host::GoodLayout();
       host.Root()->SetView("camera", 2, &layout, false);
       SendChanged(host, [](VideoFrame& f) { f.videoSrcType = 2; });
       host.Root()->RemoveView("camera", 2, false);
     },
     "(source type 2)"},
    {"dataSize one byte short", DIAG_SHORT_DATA, DIAG_LEVEL_ERROR,
     [](Host& host) { SendChanged(host, [](VideoFrame& f) { f.dataSize -= 1; }); }, SendGood,
     "9215 bytes"},
    {"colorFormat left at 0", DIAG_UNKNOWN_FORMAT, DIAG_LEVEL_ERROR,
     [](Host& host) { SendChanged(host, [](VideoFrame& f) { f.colorFormat = 0; }); }, SendGood,
     "FRAME_FORMAT_RGB24 (8)"},
    {"dataSize left at 0", DIAG_NO_DATA, DIAG_LEVEL_ERROR,
     [](Host& host) { SendChanged(host, [](VideoFrame& f) { f.dataSize = 0; }); }, SendGood,
     "dataSize is 0"},
    {"no data", DIAG_NO_DATA, DIAG_LEVEL_ERROR,
     [](Host& host) { SendChanged(host, [](VideoFrame& f) { f.data = nullptr; }); }, SendGood,
     "null"},
    {"rotate = 90, degrees instead of ROTATE_90", DIAG_UNKNOWN_ROTATION, DIAG_LEVEL_ERROR,
     [](Host& host) { SendChanged(host, [](VideoFrame& f) { f.rotate = 90; }); }, SendGood,
     "ROTATE_90 (1"},
    {"a negative width", DIAG_BAD_FRAME_SIZE, DIAG_LEVEL_ERROR,
     [](Host& host) { SendChanged(host, [](VideoFrame& f) { f.width = -kFrameWidth; }); },
     SendGood, "-64 x 48"},
    {"a frame 0 pixels tall", DIAG_EMPTY_PICTURE, DIAG_LEVEL_WARNING,
     [](Host& host) { SendChanged(host, [](VideoFrame& f) { f.height = 0; }); }, SendGood,
     "64 x 0"},
    {"ViewLayout l{}", DIAG_UNKNOWN_MODE, DIAG_LEVEL_ERROR,
     [](Host& host) { host.SetLayout(ViewLayout{}); }, SetGoodLayout, "mode is 0"},
    {"mode left at 0", DIAG_UNKNOWN_MODE, DIAG_LEVEL_ERROR,
     [](Host& host) { host.SetLayout(LayoutWith([](ViewLayout& l) { l.mode = 0; })); },
     SetGoodLayout, "VIEW_MODE_FIT (2)"},
    {"a 0 x 0 rectangle", DIAG_EMPTY_RECTANGLE, DIAG_LEVEL_WARNING,
     [](Host& host) {
       host.SetLayout(LayoutWith([](ViewLayout& l) { l.width = l.height = 0; }));
     },
     SetGoodLayout, "no area"},
    {"a rectangle beyond the window", DIAG_OFF_WINDOW, DIAG_LEVEL_WARNING,
     [](Host& host) { host.SetLayout(LayoutWith([](ViewLayout& l) { l.x = 2000; })); },
     SetGoodLayout, "1280 x 720"},
    {"no window attached", DIAG_NO_WINDOW, DIAG_LEVEL_ERROR,
     [](Host& host) {
       host.Root()->Init(nullptr);
       host.Redraw();
     },
     [](Host& host) {
       host.NewWindow();
       host.Redraw();
     },
     "Init"},
    {"a window that is gone", DIAG_WINDOW_GONE, DIAG_LEVEL_ERROR,
     [](Host& host) {
       host.DestroyWindow();
       host.Redraw();
     },
     [](Host& host) {
       host.NewWindow();
       host.Redraw();
     },
     "destroyed"},
};

class DiagnosticsHost : public ::testing::Test {
 protected:
  DiagnosticsHost() { AVAPI_SetDiagnosticCallback(&Receive, &received); }
  ~DiagnosticsHost() override { AVAPI_SetDiagnosticCallback(nullptr, nullptr); }
  void SetUp() override { received.clear(); }
};

TEST_F(DiagnosticsHost, EachMistakeIsReportedOnceUntilItClearsAndComesBack) {
  for (const Mistake& mistake : kMistakes) {
    SCOPED_TRACE(mistake.name);
    Host host;
    received.clear();
    for (int i = 0; i < 3; ++i) mistake.make(host);
    ASSERT_EQ(received.size(), 1u);
    const Report& report = received[0];
    EXPECT_EQ(report.code, mistake.code);
    EXPECT_EQ(report.level, mistake.level);
    EXPECT_EQ(report.root, host.Root());
    EXPECT_NE(report.message.find(mistake.says), std::string::npos) << report.message;
    EXPECT_EQ(report.viewCount, host.Root()->GetViewCount());

    received.clear();
    mistake.mend(host);
    mistake.mend(host);
    EXPECT_TRUE(received.empty()) << received[0].message;

    for (int i = 0; i < 2; ++i) mistake.make(host);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].code, mistake.code);
  }
}

// A bad stream beside a good one is reported once, not at the frame rate: only a frame of the
// bad stream's own key clears its cause.
TEST_F(DiagnosticsHost, ABadStreamBesideAGoodOneIsReportedOnce) {
  Host host;
  const ViewLayout layout = Host::GoodLayout();
  host.Root()->SetView("screen", 1, &layout, false);
  received.clear();
  for (int i = 0; i < 5; ++i) {
    SendGood(host);
    SendChanged(host, [](VideoFrame& f) {
      f.identifier = "screen";
      f.colorFormat = 0;
    });
  }
  ASSERT_EQ(received.size(), 1u);
  EXPECT_NE(received[0].message.find("\"screen\""), std::string::npos);
}

TEST_F(DiagnosticsHost, ReportsBelongToTheirRootView) {
  Host first;
  Host second;
  received.clear();
  SendChanged(first, [](VideoFrame& f) { f.colorFormat = 0; });
  SendChanged(second, [](VideoFrame& f) { f.colorFormat = 0; });
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].root, first.Root());
  EXPECT_EQ(received[1].root, second.Root());
}

TEST_F(DiagnosticsHost, AHostWithoutACallbackHearsNothingAndLosesNothing) {
  AVAPI_SetDiagnosticCallback(nullptr, nullptr);
  Host host;
  SendChanged(host, [](VideoFrame& f) { f.colorFormat = 0; });
  EXPECT_TRUE(received.empty());
  // A cause that went unheard is reported to a callback set later, the next time it is met.
  AVAPI_SetDiagnosticCallback(&Receive, &received);
  SendChanged(host, [](VideoFrame& f) { f.colorFormat = 0; });
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].code, DIAG_UNKNOWN_FORMAT);
}

TEST_F(DiagnosticsHost, TheCountersAddUp) {
  Host host;
  SendChanged(host, [](VideoFrame& f) { f.colorFormat = 0; });
  SendChanged(host, [](VideoFrame& f) { f.identifier = "screen"; });
  host.Redraw();
  AVAPI_Statistics stats{};
  stats.size = sizeof stats;
  ASSERT_EQ(AVAPI_GetStatistics(host.Root(), &stats), 1);
  EXPECT_EQ(stats.size, sizeof stats);
  EXPECT_EQ(stats.framesReceived, 3u);
  EXPECT_EQ(stats.framesStored, 1u);
  EXPECT_EQ(stats.framesDroppedFormat, 1u);
  EXPECT_EQ(stats.framesDroppedNoView, 1u);
  // The first frame composed (the clock reads far beyond 33 ms) or was held back.
  EXPECT_EQ(stats.compositionsByFrames + stats.framesHeldBack, 1u);
  // The constructor's SetView and this redraw.
  EXPECT_EQ(stats.compositionsByRedraws, 2u);
  EXPECT_GE(stats.longestCompositionMicroseconds, stats.lastCompositionMicroseconds);
  EXPECT_EQ(AVAPI_GetStatistics(nullptr, &stats), 0);
  EXPECT_EQ(AVAPI_GetStatistics(host.Root(), nullptr), 0);
}

TEST(DiagnosticsVersion, IsTheVersionTheModuleWasBuiltAs) {
  EXPECT_EQ(AVAPI_GetVersion(), uint32_t{AVROOTVIEW_TEST_VERSION});
}

}  // namespace
}  // namespace korvane::av
