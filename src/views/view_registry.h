// The root view's view operations: declare, update, query and remove views, keeping the list in
// ascending zOrder with at most one fullscreen view.
#ifndef AVROOTVIEW_VIEWS_VIEW_REGISTRY_H
#define AVROOTVIEW_VIEWS_VIEW_REGISTRY_H

#include <cstdint>
#include <string>
#include <string_view>

#include "korvane/av/av_interfaces.h"
#include "state/root_view_state.h"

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
// Declares the view or replaces its layout, keeping its picture. False, changing nothing, for
// an empty identifier or a null layout: such a call asks for no redraw either.
bool SetView(RootViewState& state, std::string identifier, int32_t videoSrcType,
             const ViewLayout* layout);
// Removes the view with that key, if any. False for an empty identifier, which asks for no
// redraw; true otherwise, whether or not a view was removed.
bool RemoveView(RootViewState& state, std::string_view identifier, int32_t videoSrcType);
// Removes every view.
void RemoveAllViews(RootViewState& state);
// Whether a view with that key is declared; never for an empty identifier.
bool HasView(const RootViewState& state, std::string_view identifier, int32_t videoSrcType);

}  // namespace korvane::av

#endif  // AVROOTVIEW_VIEWS_VIEW_REGISTRY_H
