#include "rootview/gdi_video_root_view.h"

#include <utility>

#include "compose/back_buffer.h"
#include "entry/entry_guard.h"
#include "frames/render_frame.h"
#include "rootview/attach_window.h"
#include "rootview/view_operations.h"
#include "views/view_registry.h"

namespace korvane::av {

GDIVideoRootView::GDIVideoRootView(drawing::DrawingLayer& layer) : state_(layer) {
  state_.reported.root = this;
}

GDIVideoRootView::~GDIVideoRootView() {
  // A host that skips Uninit would otherwise leak three GDI objects per root view, and a
  // process has only 10,000 of them.
  ReleaseDrawingObjects(state_);
}

bool GDIVideoRootView::Init(HWND window) { return AttachWindow(state_, window); }

void GDIVideoRootView::Uninit() { ReleaseDrawingObjects(state_); }

void GDIVideoRootView::Release() { delete this; }

int32_t GDIVideoRootView::GetRendererKind() { return kGdiRendererKind; }

void GDIVideoRootView::SetBackgroundColor(COLORREF color) { state_.backgroundColor = color; }

// Every slot that may allocate runs guarded (entry/entry_guard.h): a frame or a change that
// cannot be had is dropped, and the view keeps what it showed.
void GDIVideoRootView::RenderFrame(const VideoFrame* frame) {
  GuardEntry([&] { av::RenderFrame(state_, frame); });
}

int32_t GDIVideoRootView::GetViewCount() { return av::GetViewCount(state_); }

bool GDIVideoRootView::GetView(uint32_t index, std::string* identifier, int32_t* videoSrcType,
                               ViewLayout* layout) {
  return GuardEntry(false, [&] {
    return av::GetView(state_, index, identifier, videoSrcType, layout);
  });
}

void GDIVideoRootView::SetView(std::string identifier, int32_t videoSrcType,
                               const ViewLayout* layout, bool redraw) {
  GuardEntry(
      [&] { rootview::SetView(state_, std::move(identifier), videoSrcType, layout, redraw); });
}

void GDIVideoRootView::RemoveView(std::string identifier, int32_t videoSrcType, bool redraw) {
  GuardEntry([&] { rootview::RemoveView(state_, identifier, videoSrcType, redraw); });
}

void GDIVideoRootView::RemoveAllViews(bool redraw) {
  GuardEntry([&] { rootview::RemoveAllViews(state_, redraw); });
}

bool GDIVideoRootView::HasView(std::string identifier, int32_t videoSrcType) {
  return GuardEntry(false, [&] { return av::HasView(state_, identifier, videoSrcType); });
}

}  // namespace korvane::av
