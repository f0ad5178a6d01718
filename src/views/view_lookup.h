// Finding a view by its key.
#ifndef AVROOTVIEW_VIEWS_VIEW_LOOKUP_H
#define AVROOTVIEW_VIEWS_VIEW_LOOKUP_H

#include <cstdint>
#include <string_view>
#include <vector>

#include "state/view_entry.h"

namespace korvane::av {

// Keys match when the identifiers have the same bytes and length (no folding of any kind) and
// the source types are equal.
bool KeyMatches(const ViewEntry& entry, std::string_view identifier, int32_t videoSrcType);

// The first entry whose key matches, or null.
ViewEntry* FindView(std::vector<ViewEntry>& views, std::string_view identifier,
                    int32_t videoSrcType);
const ViewEntry* FindView(const std::vector<ViewEntry>& views, std::string_view identifier,
                          int32_t videoSrcType);

}  // namespace korvane::av

#endif  // AVROOTVIEW_VIEWS_VIEW_LOOKUP_H
