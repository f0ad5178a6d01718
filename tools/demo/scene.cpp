#include "scene.h"

#include <utility>

#include "scene_layout.h"

namespace korvane::av::demo {

Scene::Scene(AVVideoRootView& rootView, HWND window,
             std::vector<std::unique_ptr<FrameSource>> sources, Size size)
    : rootView_(rootView), window_(window), sources_(std::move(sources)), size_(size) {
  SetLayouts(false);
}

void Scene::Relayout(Size size) {
  size_ = size;
  SetLayouts(true);
}

void Scene::Redraw() {
  if (sources_.empty()) return;
  const SourceInfo& last = sources_.back()->Info();
  rootView_.SetView(last.identifier, last.videoSrcType, &layouts_.back(), true);
  // An X11 window is drawn through the module's own connection to the server, which may not
  // have carried out the drawing yet. Attaching the same window again makes the module ask the
  // server whether it still exists, and the server answers only after all that came before.
  rootView_.Init(window_);
}

void Scene::Deliver(size_t source, const std::vector<uint8_t>& pixels) {
  const SourceInfo& info = sources_[source]->Info();
  VideoFrame frame{};
  frame.identifier = info.identifier;
  frame.colorFormat = FRAME_FORMAT_RGB24;
  frame.width = info.width;
  frame.height = info.height;
  frame.rotate = info.rotate;
  frame.videoSrcType = info.videoSrcType;
  frame.dataSize = static_cast<uint32_t>(pixels.size());
  frame.data = pixels.data();
  rootView_.RenderFrame(&frame);
}

void Scene::SetLayouts(bool redrawAtEnd) {
  layouts_.clear();
  for (size_t i = 0; i < sources_.size(); ++i) {
    const SourceInfo& info = sources_[i]->Info();
    layouts_.push_back(LayoutFor(info.role, size_));
    rootView_.SetView(info.identifier, info.videoSrcType, &layouts_.back(),
                      redrawAtEnd && i + 1 == sources_.size());
  }
}

}  // namespace korvane::av::demo
