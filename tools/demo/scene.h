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
  // Declares one view per source, laid out for the window size, without composing.
  Scene(AVVideoRootView& rootView, std::vector<std::unique_ptr<FrameSource>> sources,
        Size window);

  size_t SourceCount() const { return sources_.size(); }
  FrameSource& Source(size_t index) { return *sources_[index]; }

  // Lays every view out again for a new window size and composes once.
  void Relayout(Size window);
  // Composes the window once from the views' latest pictures, whatever the module's pacing of
  // frame-driven compositions: sets the last view's layout again, unchanged, asking for a redraw.
  void Redraw();
  // Hands the frame of that source to the module.
  void Deliver(size_t source, const std::vector<uint8_t>& pixels);

 private:
  void SetLayouts(bool redrawAtEnd);

  AVVideoRootView& rootView_;
  std::vector<std::unique_ptr<FrameSource>> sources_;
  std::vector<ViewLayout> layouts_;
  Size window_;
};

}  // namespace korvane::av::demo

#endif  // AVROOTVIEW_TOOLS_DEMO_SCENE_H
