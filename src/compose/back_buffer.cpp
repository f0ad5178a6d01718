#include "compose/back_buffer.h"

#include "compose/dest_rect.h"
#include "compose/drawing/drawing_layer.h"
#include "diagnostics/root_view_reports.h"

namespace korvane::av {

void ReleaseDrawingObjects(RootViewState& state) {
  drawing::DrawingLayer& layer = *state.layer;
  if (state.backgroundBrush != nullptr) {
    layer.DeleteBrush(state.backgroundBrush);
    state.backgroundBrush = nullptr;
  }
  // The memory context goes before the bitmap: the platform refuses to free a bitmap that is
  // still selected into a context.
  if (state.memoryDC != nullptr) {
    layer.DeleteMemoryDC(state.memoryDC);
    state.memoryDC = nullptr;
  }
  if (state.backBitmap != nullptr) {
    layer.DeleteBitmap(state.backBitmap);
    state.backBitmap = nullptr;
  }
}

void EnsureBackBuffer(RootViewState& state) {
  drawing::DrawingLayer& layer = *state.layer;
  RECT client{0, 0, 0, 0};
  layer.GetClientRect(state.window, &client);
  const int32_t width = RectWidth(client);
  const int32_t height = RectHeight(client);
  if (width == state.clientWidth && height == state.clientHeight) return;

  // The size counts as seen even if no context can be had below, so a window that gives none
  // is not asked again on every frame.
  state.clientWidth = width;
  state.clientHeight = height;
  ReleaseDrawingObjects(state);

  HDC windowDC = layer.GetDC(state.window);
  if (windowDC == nullptr) return;
  state.backgroundBrush = layer.CreateSolidBrush(state.backgroundColor);
  state.memoryDC = layer.CreateCompatibleDC(windowDC);
  state.backBitmap = layer.CreateCompatibleBitmap(windowDC, width, height);
  layer.SelectObject(state.memoryDC, state.backBitmap);
  layer.SetStretchBltMode(state.memoryDC, HALFTONE);
  layer.SetBrushOrgEx(state.memoryDC, 0, 0, nullptr);
  layer.ReleaseDC(state.window, windowDC);
  if (state.backgroundBrush == nullptr || state.memoryDC == nullptr ||
      state.backBitmap == nullptr) {
    diagnostics::RaiseCause(state, DIAG_NO_BACK_BUFFER,
                            "Nothing is drawn: a back buffer of %d x %d pixels could not be "
                            "made, for want of memory or drawing objects.",
                            width, height);
  } else {
    diagnostics::ClearCause(state, DIAG_NO_BACK_BUFFER);
  }
}

}  // namespace korvane::av
