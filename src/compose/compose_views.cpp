#include "compose/compose_views.h"

#include "compose/dest_rect.h"
#include "compose/drawing/drawing_layer.h"

namespace korvane::av {

void ComposeViews(RootViewState& state, std::vector<ViewEntry>::const_iterator first,
                  std::vector<ViewEntry>::const_iterator last) {
  drawing::DrawingLayer& layer = *state.layer;
  // The client size is read afresh and may differ from the back buffer's: the pass never
  // rebuilds, and the platform clips what does not fit.
  RECT client{0, 0, 0, 0};
  layer.GetClientRect(state.window, &client);
  HDC windowDC = layer.GetDC(state.window);
  if (windowDC == nullptr) return;

  layer.FillRect(state.memoryDC, &client, state.backgroundBrush);
  for (auto view = first; view != last; ++view) {
    if (view->pixels.empty()) continue;
    const RECT dest = ComputeDestRect(client, *view);
    layer.StretchDIBits(state.memoryDC, dest.left, dest.top, RectWidth(dest), RectHeight(dest), 0,
                        0, static_cast<int>(view->frameWidth), static_cast<int>(view->frameHeight),
                        view->pixels.data(), &view->bitmapInfo, DIB_RGB_COLORS, SRCCOPY);
  }
  layer.BitBlt(windowDC, 0, 0, RectWidth(client), RectHeight(client), state.memoryDC, 0, 0,
               SRCCOPY);
  layer.ReleaseDC(state.window, windowDC);
}

void RedrawViews(RootViewState& state) {
  ComposeViews(state, state.views.cbegin(), state.views.cend());
}

}  // namespace korvane::av
