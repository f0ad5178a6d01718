// Everything a root view holds, in one plain record that each subsystem works on.
#ifndef AVROOTVIEW_STATE_ROOT_VIEW_STATE_H
#define AVROOTVIEW_STATE_ROOT_VIEW_STATE_H

#include <cstdint>
#include <vector>

#include "compose/drawing/gdi_types.h"
#include "korvane/av/diagnostics.h"
#include "state/cause_latches.h"
#include "state/view_entry.h"
#include "state/view_index.h"

namespace korvane::av {

namespace drawing {
class DrawingLayer;
}

struct RootViewState {
  explicit RootViewState(drawing::DrawingLayer& drawingLayer) : layer(&drawingLayer) {}

  // Client size seen by the last back-buffer build.
  int32_t clientWidth = 0;
  int32_t clientHeight = 0;
  COLORREF backgroundColor = 0;
  // Clock reading of the last frame-driven composition.
  int64_t lastComposeMs = 0;
  HWND window = nullptr;
  // The back buffer; all three null when it does not exist.
  HDC memoryDC = nullptr;
  HBITMAP backBitmap = nullptr;
  HBRUSH backgroundBrush = nullptr;
  // Declared views in drawing order (ascending zOrder).
  std::vector<ViewEntry> views;
  // Where each view sits in `views`, by key. Lookups rebuild it when it is out of step, so
  // it changes under const access.
  mutable ViewIndex viewIndex;
  // The platform beneath; not owned.
  drawing::DrawingLayer* layer;
  // What the root view has reported, and what it has counted; `size` is unused here.
  CauseLatches reported;
  AVAPI_Statistics statistics{};
};

}  // namespace korvane::av

#endif  // AVROOTVIEW_STATE_ROOT_VIEW_STATE_H
