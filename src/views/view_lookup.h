// Finding a view by its key.
#ifndef AVROOTVIEW_VIEWS_VIEW_LOOKUP_H
#define AVROOTVIEW_VIEWS_VIEW_LOOKUP_H

#include <cstdint>
#include <string_view>

#include "state/root_view_state.h"
#include "state/view_entry.h"

namespace korvane::av {

// Keys match when the identifiers have the same bytes and length (no folding of any kind) and
// the source types are equal.
bool KeyMatches(const ViewEntry& entry, std::string_view identifier, int32_t videoSrcType);

// The entry whose key matches, or null, found through the state's index whatever the number of
// views. Keys are unique, so at most one matches.
ViewEntry* FindView(RootViewState& state, std::string_view identifier, int32_t videoSrcType);
const ViewEntry* FindView(const RootViewState& state, std::string_view identifier,
                          int32_t videoSrcType);

}  // namespace korvane::av

#endif  // AVROOTVIEW_VIEWS_VIEW_LOOKUP_H
