#include "compose/compose_views.h"

#include <chrono>

#include "compose/dest_rect.h"
#include "compose/drawing/drawing_layer.h"
#include "diagnostics/root_view_reports.h"

namespace korvane::av {
namespace {

using diagnostics::NoteView;

bool Overlaps(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Reports why the view's rectangle cannot show its picture, if it cannot. The view is drawn all
// the same: the platform draws nothing into such a rectangle.
void NoteRectangle(RootViewState& state, const ViewEntry& view, const RECT& dest,
                   const RECT& client) {
  if (view.mode != VIEW_MODE_STRETCH && view.mode != VIEW_MODE_FIT) {
    NoteView(state, view, DIAG_UNKNOWN_MODE,
             "its layout's mode is %d, neither VIEW_MODE_STRETCH (1) nor VIEW_MODE_FIT (2).",
             view.mode);
    return;
  }
  if (RectWidth(dest) <= 0 || RectHeight(dest) <= 0) {
    NoteView(state, view, DIAG_EMPTY_RECTANGLE,
             "its rectangle, %d x %d at (%d, %d), has no area. Give the view a width and a "
             "height, or make it fullscreen.",
             RectWidth(dest), RectHeight(dest), static_cast<int>(dest.left),
             static_cast<int>(dest.top));
    return;
  }
  if (!Overlaps(dest, client)) {
    NoteView(state, view, DIAG_OFF_WINDOW,
             "its rectangle, %d x %d at (%d, %d), lies outside the window's client area of "
             "%d x %d.",
             RectWidth(dest), RectHeight(dest), static_cast<int>(dest.left),
             static_cast<int>(dest.top), RectWidth(client), RectHeight(client));
    return;
  }
  NoteView(state, view, 0);
}

// The time a pass took, into the counters.
class PassTimer {
 public:
  explicit PassTimer(AVAPI_Statistics& statistics)
      : statistics_(statistics), start_(std::chrono::steady_clock::now()) {}
  ~PassTimer() {
    const auto taken = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start_);
    statistics_.lastCompositionMicroseconds = static_cast<uint64_t>(taken.count());
    if (statistics_.lastCompositionMicroseconds > statistics_.longestCompositionMicroseconds) {
      statistics_.longestCompositionMicroseconds = statistics_.lastCompositionMicroseconds;
    }
  }
  PassTimer(const PassTimer&) = delete;
  PassTimer& operator=(const PassTimer&) = delete;

 private:
  AVAPI_Statistics& statistics_;
  const std::chrono::steady_clock::time_point start_;
};

}  // namespace

void ComposeViews(RootViewState& state, std::vector<ViewEntry>::const_iterator first,
                  std::vector<ViewEntry>::const_iterator last) {
  const PassTimer timer(state.statistics);
  drawing::DrawingLayer& layer = *state.layer;
  // Nothing checks that a window was attached: without one the platform draws on the screen.
  if (state.window == nullptr) {
    diagnostics::RaiseCause(state, DIAG_NO_WINDOW,
                            "Nothing is drawn into a window: the root view has none. Call Init "
                            "with the window's handle first; it returns false for a handle that "
                            "is no window.");
  } else {
    diagnostics::ClearCause(state, DIAG_NO_WINDOW);
  }
  // The client size is read afresh and may differ from the back buffer's: the pass never
  // rebuilds, and the platform clips what does not fit.
  RECT client{0, 0, 0, 0};
  layer.GetClientRect(state.window, &client);
  HDC windowDC = layer.GetDC(state.window);
  if (windowDC == nullptr) {
    if (state.window != nullptr) {
      diagnostics::RaiseCause(state, DIAG_WINDOW_GONE,
                              "Nothing is drawn: the window gives no drawing context. It has "
                              "been destroyed (or detached), or its display server is gone.");
    }
    return;
  }
  diagnostics::ClearCause(state, DIAG_WINDOW_GONE);

  layer.FillRect(state.memoryDC, &client, state.backgroundBrush);
  // Rectangles are judged against a client area that can show something; a window that has none
  // (or no window) would find every view outside it.
  const bool judgeRectangles =
      state.window != nullptr && RectWidth(client) > 0 && RectHeight(client) > 0;
  for (auto view = first; view != last; ++view) {
    if (view->pixels.empty()) continue;
    const RECT dest = ComputeDestRect(client, *view);
    if (judgeRectangles) NoteRectangle(state, *view, dest, client);
    layer.StretchDIBits(state.memoryDC, dest.left, dest.top, RectWidth(dest), RectHeight(dest), 0,
                        0, static_cast<int>(view->frameWidth), static_cast<int>(view->frameHeight),
                        view->pixels.data(), &view->bitmapInfo, DIB_RGB_COLORS, SRCCOPY);
  }
  if (layer.BitBlt(windowDC, 0, 0, RectWidth(client), RectHeight(client), state.memoryDC, 0, 0,
                   SRCCOPY)) {
    diagnostics::ClearCause(state, DIAG_NOT_SHOWN);
  } else {
    diagnostics::RaiseCause(state, DIAG_NOT_SHOWN,
                            "A composition did not reach the window: the copy into it failed, or "
                            "the window's display server did not take it in time (it may be "
                            "grabbed, stopped or far away). A server that answers again gets the "
                            "latest picture with the next call that draws.");
  }
  layer.ReleaseDC(state.window, windowDC);
}

void RedrawViews(RootViewState& state) {
  ++state.statistics.compositionsByRedraws;
  ComposeViews(state, state.views.cbegin(), state.views.cend());
}

}  // namespace korvane::av
