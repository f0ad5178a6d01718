#include "scene.h"

#include <utility>

#include "scene_layout.h"

namespace korvane::av::demo {

Scene::Scene(AVVideoRootView& rootView, std::vector<std::unique_ptr<FrameSource>> sources,
             Size window)
    : rootView_(rootView), sources_(std::move(sources)), window_(window) {
  SetLayouts(false);
}

void Scene::Relayout(Size window) {
  window_ = window;
  SetLayouts(true);
}

void Scene::Redraw() {
  if (sources_.empty()) return;
  const SourceInfo& last = sources_.back()->Info();
  rootView_.SetView(last.identifier, last.videoSrcType, &layouts_.back(), true);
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
    layouts_.push_back(LayoutFor(info.role, window_));
    rootView_.SetView(info.identifier, info.videoSrcType, &layouts_.back(),
                      redrawAtEnd && i + 1 == sources_.size());
  }
}

}  // namespace korvane::av::demo
