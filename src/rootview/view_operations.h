// The view operations as a root view runs them, for every ABI the module speaks: the registry's
// change, then the redraw that the call asked for, when the call was accepted.
#ifndef AVROOTVIEW_ROOTVIEW_VIEW_OPERATIONS_H
#define AVROOTVIEW_ROOTVIEW_VIEW_OPERATIONS_H

#include <cstdint>
#include <string>
#include <string_view>

#include "korvane/av/av_interfaces.h"
#include "state/root_view_state.h"

namespace korvane::av::rootview {

void SetView(RootViewState& state, std::string identifier, int32_t videoSrcType,
             const ViewLayout* layout, bool redraw);
void RemoveView(RootViewState& state, std::string_view identifier, int32_t videoSrcType,
                bool redraw);
void RemoveAllViews(RootViewState& state, bool redraw);

}  // namespace korvane::av::rootview

#endif  // AVROOTVIEW_ROOTVIEW_VIEW_OPERATIONS_H
