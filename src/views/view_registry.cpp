#include "views/view_registry.h"

#include <utility>

#include "views/view_lookup.h"
#include "views/view_order.h"

namespace korvane::av {
namespace {

void CopyLayout(const ViewLayout& layout, ViewEntry& entry) {
  entry.fullscreen = layout.fullscreen;
  entry.x = layout.x;
  entry.y = layout.y;
  entry.width = layout.width;
  entry.height = layout.height;
  entry.zOrder = layout.zOrder;
  entry.mode = layout.mode;
}

void ClearFullscreenExcept(std::vector<ViewEntry>& views, size_t keeper) {
  for (size_t i = 0; i < views.size(); ++i) {
    if (i != keeper) views[i].fullscreen = false;
  }
}

}  // namespace

int32_t GetViewCount(const RootViewState& state) {
  return static_cast<int32_t>(state.views.size());
}

const ViewEntry* ViewAt(const RootViewState& state, uint32_t index) {
  return index < state.views.size() ? &state.views[index] : nullptr;
}

void CopyViewOut(const ViewEntry& entry, int32_t* videoSrcType, ViewLayout* layout) {
  *videoSrcType = entry.videoSrcType;
  layout->mode = entry.mode;
  layout->fullscreen = entry.fullscreen;
  layout->x = entry.x;
  layout->y = entry.y;
  layout->width = entry.width;
  layout->height = entry.height;
  layout->zOrder = entry.zOrder;
}

bool GetView(const RootViewState& state, uint32_t index, std::string* identifier,
             int32_t* videoSrcType, ViewLayout* layout) {
  const ViewEntry* entry = ViewAt(state, index);
  if (entry == nullptr) return false;
  if (identifier == nullptr || videoSrcType == nullptr || layout == nullptr) return false;
  // The identifier first: when copying it throws, the caller's other records stay unwritten.
  *identifier = entry->identifier;
  CopyViewOut(*entry, videoSrcType, layout);
  return true;
}

bool SetView(RootViewState& state, std::string identifier, int32_t videoSrcType,
             const ViewLayout* layout) {
  if (identifier.empty() || layout == nullptr) return false;
  std::vector<ViewEntry>& views = state.views;
  const size_t changed = state.viewIndex.Find(views, identifier, videoSrcType);
  if (changed == views.size()) {
    ViewEntry entry;
    entry.identifier = std::move(identifier);
    entry.videoSrcType = videoSrcType;
    // Room in the list and the index first: a new view that cannot be had changes nothing.
    if (views.size() == views.capacity()) views.reserve(2 * views.size() + 1);
    state.viewIndex.Append(entry);
    views.push_back(std::move(entry));
  }
  // Only once nothing can fail any more, so that a SetView that runs out of memory leaves every
  // view as it was: the view just set is then the only one with the flag.
  CopyLayout(*layout, views[changed]);
  if (layout->fullscreen) ClearFullscreenExcept(views, changed);
  state.viewIndex.Move(changed, MoveIntoZOrder(views, changed));
  return true;
}

bool RemoveView(RootViewState& state, std::string_view identifier, int32_t videoSrcType) {
  if (identifier.empty()) return false;
  std::vector<ViewEntry>& views = state.views;
  const size_t found = state.viewIndex.Find(views, identifier, videoSrcType);
  if (found < views.size()) {
    views.erase(views.begin() + static_cast<std::ptrdiff_t>(found));
    state.viewIndex.Erase(found);
  }
  return true;
}

void RemoveAllViews(RootViewState& state) {
  state.views.clear();
  state.viewIndex.Clear();
}

bool HasView(const RootViewState& state, std::string_view identifier, int32_t videoSrcType) {
  return !identifier.empty() && FindView(state, identifier, videoSrcType) != nullptr;
}

}  // namespace korvane::av
