// Keeping the view list in drawing order.
#ifndef AVROOTVIEW_VIEWS_VIEW_ORDER_H
#define AVROOTVIEW_VIEWS_VIEW_ORDER_H

#include <cstddef>
#include <vector>

#include "state/view_entry.h"

namespace korvane::av {

// Moves views[index], the one entry that may be out of place in an otherwise ascending list,
// to where ascending unsigned zOrder puts it; among equal zOrder it keeps its side of each
// neighbour. Returns where it now is. Linear in the list's length; allocates nothing.
size_t MoveIntoZOrder(std::vector<ViewEntry>& views, size_t index);

}  // namespace korvane::av

#endif  // AVROOTVIEW_VIEWS_VIEW_ORDER_H
