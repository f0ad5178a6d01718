// The module's root view: owns the state record and forwards each slot to its subsystem.
#ifndef AVROOTVIEW_ROOTVIEW_GDI_VIDEO_ROOT_VIEW_H
#define AVROOTVIEW_ROOTVIEW_GDI_VIDEO_ROOT_VIEW_H

#include <string>

#include "korvane/av/av_interfaces.h"
#include "rootview/renderer_kind.h"
#include "state/root_view_state.h"

namespace korvane::av {

class GDIVideoRootView final : public AVVideoRootView {
 public:
  // Draws through the given layer, which must outlive the root view.
  explicit GDIVideoRootView(drawing::DrawingLayer& layer);

  bool Init(HWND window) override;
  void Uninit() override;
  void Release() override;
  int32_t GetRendererKind() override;
  void SetBackgroundColor(COLORREF color) override;
  void RenderFrame(const VideoFrame* frame) override;
  int32_t GetViewCount() override;
  bool GetView(uint32_t index, std::string* identifier, int32_t* videoSrcType,
               ViewLayout* layout) override;
  void SetView(std::string identifier, int32_t videoSrcType, const ViewLayout* layout,
               bool redraw) override;
  void RemoveView(std::string identifier, int32_t videoSrcType, bool redraw) override;
  void RemoveAllViews(bool redraw) override;
  bool HasView(std::string identifier, int32_t videoSrcType) override;

  // For the module's own tests and tools, which drive the subsystems directly.
  RootViewState& State() { return state_; }

 private:
  // Only Release destroys a root view.
  ~GDIVideoRootView() override;

  RootViewState state_;
};

}  // namespace korvane::av

#endif  // AVROOTVIEW_ROOTVIEW_GDI_VIDEO_ROOT_VIEW_H
