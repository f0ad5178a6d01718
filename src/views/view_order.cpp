#include "views/view_order.h"

#include <algorithm>

namespace korvane::av {
namespace {

bool LowerZOrder(const ViewEntry& a, const ViewEntry& b) { return a.zOrder < b.zOrder; }

}  // namespace

size_t MoveIntoZOrder(std::vector<ViewEntry>& views, size_t index) {
  const auto moving = views.begin() + static_cast<std::ptrdiff_t>(index);
  // The entries on either side are in order, so a binary search finds the place: forwards past
  // every entry with a strictly greater zOrder, or backwards past every strictly lower one,
  // which is where an insertion sort would leave it.
  const auto front = std::upper_bound(views.begin(), moving, *moving, LowerZOrder);
  if (front != moving) {
    std::rotate(front, moving, moving + 1);
    return static_cast<size_t>(front - views.begin());
  }
  const auto back = std::lower_bound(moving + 1, views.end(), *moving, LowerZOrder);
  std::rotate(moving, moving + 1, back);
  return static_cast<size_t>(back - views.begin()) - 1;
}

}  // namespace korvane::av
