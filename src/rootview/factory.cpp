// The factory, under its decorated and its plain name.
// The module exports what this file defines.
#define AVROOTVIEW_EXPORTING
#include "compose/drawing/drawing_layer.h"
#include "korvane/av/av_interfaces.h"
#include "entry/entry_guard.h"
#include "rootview/gdi_video_root_view.h"

namespace korvane::av {

AVVideoRootView* AVVideoRootView::CreateInstance() {
  // Null only when not even a root view's memory can be had.
  return GuardEntry<AVVideoRootView*>(nullptr, [] {
    return new GDIVideoRootView(drawing::PlatformDrawingLayer());
  });
}

}  // namespace korvane::av

extern "C" korvane::av::AVVideoRootView* AVAPI_CreateInstance() {
  return korvane::av::AVVideoRootView::CreateInstance();
}
