// The root view's view operations: declare, update, query and remove views, keeping the list in
// ascending zOrder with at most one fullscreen view.
#ifndef AVROOTVIEW_VIEWS_VIEW_REGISTRY_H
#define AVROOTVIEW_VIEWS_VIEW_REGISTRY_H

#include <cstdint>
#include <string>

#include "korvane/av/av_interfaces.h"
#include "rootview/root_view_state.h"

namespace korvane::av {

int32_t GetViewCount(const RootViewState& state);
bool GetView(const RootViewState& state, uint32_t index, std::string* identifier,
             int32_t* videoSrcType, ViewLayout* layout);
void SetView(RootViewState& state, std::string identifier, int32_t videoSrcType,
             const ViewLayout* layout, bool redraw);
void RemoveView(RootViewState& state, const std::string& identifier, int32_t videoSrcType,
                bool redraw);
void RemoveAllViews(RootViewState& state, bool redraw);
bool HasView(const RootViewState& state, const std::string& identifier, int32_t videoSrcType);

}  // namespace korvane::av

#endif  // AVROOTVIEW_VIEWS_VIEW_REGISTRY_H
