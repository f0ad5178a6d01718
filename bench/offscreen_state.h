// A root view's state over the platform's own drawing layer, drawing into an off-screen window of
// its own, for benchmarks that drive the subsystems directly; frees the back buffer's drawing
// objects and the window when it goes.
#ifndef AVROOTVIEW_BENCH_OFFSCREEN_STATE_H
#define AVROOTVIEW_BENCH_OFFSCREEN_STATE_H

#include <cstdint>

#include "compose/back_buffer.h"
#include "compose/drawing/drawing_layer.h"
#include "korvane/av/host_window.h"
#include "state/root_view_state.h"

namespace korvane::av::bench {

struct OffscreenState {
  OffscreenState(int32_t width, int32_t height, COLORREF background)
      : window(AVAPI_CreateOffscreenWindow(width, height)),
        state(drawing::PlatformDrawingLayer()) {
    state.window = window;
    state.backgroundColor = background;
  }
  ~OffscreenState() {
    ReleaseDrawingObjects(state);
    AVAPI_DestroyOffscreenWindow(window);
  }
  OffscreenState(const OffscreenState&) = delete;
  OffscreenState& operator=(const OffscreenState&) = delete;

  const HWND window;
  RootViewState state;
};

}  // namespace korvane::av::bench

#endif  // AVROOTVIEW_BENCH_OFFSCREEN_STATE_H
