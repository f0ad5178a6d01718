/*
 * Feeds generated pictures to a root view and works out the pixels that must come of them. A
 * SceneViewer turns a colour function into RGB24 bytes, moves its layer's clock on and hands the
 * frame to the root view, timing only that last call. ComposedScene runs the same viewer over an
 * off-screen window and reads it back for the expected pixels. RootlessReports takes over the
 * diagnostic callback while it lives, so a second one alive at the same time would cut off the
 * first.
 */
#include "wayland_test_scene.h"

#include <utility>

#include "korvane/av/diagnostics.h"
#include "korvane/av/host_window.h"
#include "state/view_entry.h"
#include "support/test_views.h"

namespace korvane::av::drawing::soft::testing {
namespace {

template <typename Call>
std::chrono::microseconds Timed(Call&& call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               start);
}

}  // namespace

SceneViewer::SceneViewer(HWND window, int32_t mode)
    : view_(new GDIVideoRootView(layer_)), mode_(mode) {
  layer_.SetMilliseconds(now_);
  initialised_ = view_->Init(window);
  view_->SetBackgroundColor(kSceneBackground);
  const ViewLayout layout{mode_, true, 0, 0, 0, 0, 0};
  view_->SetView("cam", 0, &layout, false);
}

SceneViewer::~SceneViewer() { view_->Release(); }

std::chrono::microseconds SceneViewer::Frame(const TestFrame& frame) {
  // The tests' picture writer, for its pixels only.
  ViewEntry picture;
  av::testing::StoreTestPicture(picture, static_cast<uint32_t>(frame.width),
                                static_cast<uint32_t>(frame.height),
                                [&](uint32_t x, uint32_t y) {
                                  return frame.color(static_cast<int>(x), static_cast<int>(y));
                                });
  // The frame below points into these bytes, so they move into the member and stay valid after
  // `picture` has gone.
  pixels_ = std::move(picture.pixels);
  // The clock starts at 1000, so the first frame comes at 1100 and the next at 1200.
  now_ += 100;
  layer_.SetMilliseconds(now_);
  const VideoFrame video{"cam",
                         FRAME_FORMAT_RGB24,
                         frame.width,
                         frame.height,
                         {},
                         frame.rotation,
                         0,
                         static_cast<uint32_t>(pixels_.size()),
                         pixels_.data()};
  return Timed([&] { view_->RenderFrame(&video); });
}

// Repeats the constructor's SetView with its last argument true instead of false; no new pixels
// are handed over and the clock stays where it is.
std::chrono::microseconds SceneViewer::Redraw() {
  const ViewLayout layout{mode_, true, 0, 0, 0, 0, 0};
  return Timed([&] { view_->SetView("cam", 0, &layout, true); });
}

std::function<COLORREF(int, int)> HostAround(const Rect& rect,
                                              const std::function<COLORREF(int, int)>& inside) {
  // Captures by copy, since callers pass temporaries. Both far edges are exclusive: for {96, 64,
  // 640, 360}, x = 735 is inside and 736 is the host's.
  return [=](int x, int y) {
    const bool in =
        x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
    return in ? inside(x - rect.x, y - rect.y) : kHostColor;
  };
}

std::vector<COLORREF> ComposedScene(int32_t width, int32_t height, const TestFrame& frame,
                                    int32_t mode) {
  const HWND window = AVAPI_CreateOffscreenWindow(width, height);
  std::vector<COLORREF> pixels(static_cast<size_t>(width) * height);
  {
    // The scope releases the root view before its window is read and destroyed.
    SceneViewer viewer(window, mode);
    viewer.Frame(frame);
  }
  AVAPI_ReadOffscreenWindow(window, pixels.data(), width, height);
  AVAPI_DestroyOffscreenWindow(window);
  return pixels;
}

RootlessReports::RootlessReports() { AVAPI_SetDiagnosticCallback(&Receive, this); }

RootlessReports::~RootlessReports() { AVAPI_SetDiagnosticCallback(nullptr, nullptr); }

std::vector<int32_t> RootlessReports::Take() { return std::exchange(codes_, {}); }

void RootlessReports::Receive(void* context, AVVideoRootView* root, int32_t, int32_t code,
                              const char*) {
  // A report of a root view's own would be a test's mistake here; it shows as a code of 0.
  static_cast<RootlessReports*>(context)->codes_.push_back(root == nullptr ? code : 0);
}

}  // namespace korvane::av::drawing::soft::testing
