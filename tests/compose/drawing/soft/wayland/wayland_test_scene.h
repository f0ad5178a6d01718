// What the Wayland tests show: frames through a root view of the module, over the platform's
// layer with a clock the test moves, in one view that fills the window; and the same frames
// composed into an off-screen window of the same size, whose pixels are what the compositor
// must show.
#ifndef AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_WAYLAND_WAYLAND_TEST_SCENE_H
#define AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_WAYLAND_WAYLAND_TEST_SCENE_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "korvane/av/av_interfaces.h"
#include "rootview/gdi_video_root_view.h"
#include "support/recording_layer.h"

namespace korvane::av::drawing::soft::testing {

constexpr COLORREF kSceneBackground = RGB(0x0A, 0x14, 0x1E);
// The host window's own colour, around the module's surface.
constexpr COLORREF kHostColor = RGB(0x12, 0x34, 0x56);

// A rectangle on the output, in device pixels.
struct Rect {
  int x, y, width, height;
};

// What the output shows: `inside(x, y)` (coordinates in the rectangle) within `rect`, and the
// host's colour everywhere else.
std::function<COLORREF(int, int)> HostAround(const Rect& rect,
                                              const std::function<COLORREF(int, int)>& inside);

// A frame's pixels, by colour function.
struct TestFrame {
  int32_t width;
  int32_t height;
  int32_t rotation;
  std::function<COLORREF(int x, int y)> color;
};

class SceneViewer {
 public:
  // A root view on `window` with one view "cam" of `mode` over the whole window.
  explicit SceneViewer(HWND window, int32_t mode = VIEW_MODE_STRETCH);
  ~SceneViewer();
  SceneViewer(const SceneViewer&) = delete;
  SceneViewer& operator=(const SceneViewer&) = delete;

  bool Initialised() const { return initialised_; }
  // One frame, far enough after the last that the throttle lets it compose; returns how long
  // the call took.
  std::chrono::microseconds Frame(const TestFrame& frame);
  // A redraw, as a view operation asks for one.
  std::chrono::microseconds Redraw();

 private:
  av::testing::RecordingLayer layer_;
  GDIVideoRootView* view_;
  int32_t mode_;
  std::vector<uint8_t> pixels_;
  int64_t now_ = 1000;
  bool initialised_ = false;
};

// The codes of the reports that belong to no root view, heard while one lives.
class RootlessReports {
 public:
  RootlessReports();
  ~RootlessReports();
  RootlessReports(const RootlessReports&) = delete;
  RootlessReports& operator=(const RootlessReports&) = delete;

  // The codes heard so far, and forgets them.
  std::vector<int32_t> Take();

 private:
  static void Receive(void* context, AVVideoRootView* root, int32_t level, int32_t code,
                      const char* message);
  std::vector<int32_t> codes_;
};

// What a window of width x height shows after `frame` in a SceneViewer of `mode`: rows from the
// top.
std::vector<COLORREF> ComposedScene(int32_t width, int32_t height, const TestFrame& frame,
                                    int32_t mode = VIEW_MODE_STRETCH);

}  // namespace korvane::av::drawing::soft::testing

#endif  // AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_WAYLAND_WAYLAND_TEST_SCENE_H
