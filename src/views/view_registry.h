// The root view's view operations: declare, update, query and remove views, keeping the list in
// ascending zOrder with at most one fullscreen view.
#ifndef AVROOTVIEW_VIEWS_VIEW_REGISTRY_H
#define AVROOTVIEW_VIEWS_VIEW_REGISTRY_H

#include <cstdint>
#include <string>
#include <string_view>

#include "korvane/av/av_interfaces.h"
#include "rootview/root_view_state.h"

namespace korvane::av {

// The view at drawing position `index` (0 is drawn first), or null when out of range.
const ViewEntry* ViewAt(const RootViewState& state, uint32_t index);
// Writes the view's source type and the seven fields of its layout, and nothing else of the
// caller's records (fullscreen as its one byte).
void CopyViewOut(const ViewEntry& entry, int32_t* videoSrcType, ViewLayout* layout);

// The number of declared views.
int32_t GetViewCount(const RootViewState& state);
// Copies out the key and layout of the view at drawing position `index`; false, with nothing
// written, for an index out of range or a null output.
bool GetView(const RootViewState& state, uint32_t index, std::string* identifier,
             int32_t* videoSrcType, ViewLayout* layout);
// Declares the view or replaces its layout, keeping its picture; an empty identifier or a null
// layout changes nothing. With `redraw` the window is composed at once.
void SetView(RootViewState& state, std::string identifier, int32_t videoSrcType,
             const ViewLayout* layout, bool redraw);
// Removes the view with that key, if any; with `redraw` (and a non-empty identifier) the window
// is composed at once.
void RemoveView(RootViewState& state, std::string_view identifier, int32_t videoSrcType,
                bool redraw);
// Removes every view; with `redraw` the window shows the background alone at once.
void RemoveAllViews(RootViewState& state, bool redraw);
// Whether a view with that key is declared; never for an empty identifier.
bool HasView(const RootViewState& state, std::string_view identifier, int32_t videoSrcType);

}  // namespace korvane::av

#endif  // AVROOTVIEW_VIEWS_VIEW_REGISTRY_H
