// The scene's views on one root view: declared from their sources' roles, laid out again when
// the window changes size, and fed with frames.
#ifndef AVROOTVIEW_TOOLS_DEMO_SCENE_H
#define AVROOTVIEW_TOOLS_DEMO_SCENE_H

#include <memory>
#include <vector>

#include "demo_options.h"
#include "frame_source.h"
#include "korvane/av/av_interfaces.h"

namespace korvane::av::demo {

class Scene {
 public:
  // Declares one view per source, laid out for the window's size, without composing. The root
  // view has been attached to the window.
  Scene(AVVideoRootView& rootView, HWND window, std::vector<std::unique_ptr<FrameSource>> sources,
        Size size);

  // The sources in the order given, one per view.
  size_t SourceCount() const { return sources_.size(); }
  FrameSource& Source(size_t index) { return *sources_[index]; }

  // Lays every view out again for a new window size and composes once.
  void Relayout(Size size);
  // Composes the window once from the views' latest pictures, whatever the module's pacing of
  // frame-driven compositions: sets the last view's layout again, unchanged, asking for a redraw.
  // When it returns, a read-back of the window shows the new picture.
  void Redraw();
  // Hands the frame of that source to the module.
  void Deliver(size_t source, const std::vector<uint8_t>& pixels);

 private:
  // Sets every view's layout for size_; the last SetView asks for a redraw when redrawAtEnd.
  void SetLayouts(bool redrawAtEnd);

  AVVideoRootView& rootView_;
  HWND window_;
  std::vector<std::unique_ptr<FrameSource>> sources_;
  std::vector<ViewLayout> layouts_;
  Size size_;
};

}  // namespace korvane::av::demo

#endif  // AVROOTVIEW_TOOLS_DEMO_SCENE_H
