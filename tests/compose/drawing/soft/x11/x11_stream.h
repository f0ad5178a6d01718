// A host's stream into one attached window, as the X11 tests drive it: a root view with one
// view "cam" stretched over the whole window, fed frames of one colour each, on a clock that
// the stream moves so that it decides which frames compose.
#ifndef AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_X11_STREAM_H
#define AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_X11_STREAM_H

#include <chrono>
#include <cstdint>
#include <vector>

#include "compose/drawing/gdi_types.h"
#include "rootview/gdi_video_root_view.h"
#include "support/recording_layer.h"

namespace korvane::av::drawing::soft::testing {

class Stream {
 public:
  using Clock = std::chrono::steady_clock;

  // Frames of width x height, as large as the window.
  Stream(HWND window, int width, int height);
  ~Stream();
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  bool Initialised() const { return initialised_; }

  // One frame all in `colour`: composed when `composes`, otherwise inside the throttle's
  // interval. Returns how long the call took.
  Clock::duration Frame(COLORREF colour, bool composes = true);
  // One frame for a key that names no view.
  Clock::duration FrameForNoView();
  // Asks for the window to be composed again, as a host does on an exposure: a removal of a
  // view that is not there, with a redraw.
  Clock::duration Redraw();

  // The first byte of the stored picture, blue of its top left pixel.
  uint8_t StoredBlue() const;

 private:
  Clock::duration Send(const char* key, bool composes);

  av::testing::RecordingLayer layer_;
  GDIVideoRootView* const view_;
  const int width_;
  const int height_;
  std::vector<uint8_t> pixels_;
  int64_t now_ = 1000;
  const bool initialised_;
};

}  // namespace korvane::av::drawing::soft::testing

#endif  // AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_X11_STREAM_H
