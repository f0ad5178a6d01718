/*
 * Holds back one solid fill and paints only what later drawing left bare. Start records the fill,
 * Cover notes rectangles drawn over it, and Paint cuts the rest into strips for FillSurface, after
 * which nothing waits. HasRoom must be asked before Cover, which does not check the array's end.
 */
#include "compose/drawing/soft/surface/pending_fill.h"

#include <algorithm>
#include <utility>

#include "compose/drawing/soft/surface/rect_math.h"
#include "compose/drawing/soft/surface/surface_ops.h"

namespace korvane::av::drawing::soft {

void PendingFill::Start(const RECT& area, COLORREF color) {
  // An empty area leaves nothing waiting, so Paint returns at once.
  waiting_ = !IsEmpty(area);
  area_ = area;
  color_ = color;
  coveredCount_ = 0;
}

void PendingFill::Cover(const RECT& drawn) {
  const RECT part = Intersection(drawn, area_);
  // Only the part inside the fill is kept, so Paint's edges stay within the area; a rectangle that
  // misses it takes no slot.
  if (waiting_ && !IsEmpty(part)) covered_[coveredCount_++] = part;
}

bool PendingFill::Within(const RECT& area) const {
  return area.left <= area_.left && area.top <= area_.top && area.right >= area_.right &&
         area.bottom >= area_.bottom;
}

void PendingFill::Paint(const Surface& surface) {
  if (!waiting_) return;
  waiting_ = false;
  const size_t coveredCount = std::exchange(coveredCount_, 0);
  // Bands between the covered rectangles' top and bottom edges: within one band every
  // rectangle either spans it or misses it, so what is left of a band is a row of gaps.
  LONG edges[2 * kMostCovered + 2];
  size_t edgeCount = 0;
  edges[edgeCount++] = area_.top;
  edges[edgeCount++] = area_.bottom;
  for (size_t i = 0; i < coveredCount; ++i) {
    edges[edgeCount++] = covered_[i].top;
    edges[edgeCount++] = covered_[i].bottom;
  }
  std::sort(edges, edges + edgeCount);
  // Equal edges would make bands of no height. A fill of 0,0 to 100,100 covered from 10,20 to
  // 60,50 gives the edges 0, 20, 50, 100: the outer bands are painted whole, the middle one from 0
  // to 10 and from 60 to 100.
  edgeCount = size_t(std::unique(edges, edges + edgeCount) - edges);
  for (size_t e = 0; e + 1 < edgeCount; ++e) {
    const LONG top = edges[e], bottom = edges[e + 1];
    RECT spans[kMostCovered];
    size_t spanCount = 0;
    for (size_t i = 0; i < coveredCount; ++i) {
      if (covered_[i].top <= top && covered_[i].bottom >= bottom) spans[spanCount++] = covered_[i];
    }
    std::sort(spans, spans + spanCount,
              [](const RECT& a, const RECT& b) { return a.left < b.left; });
    LONG x = area_.left;
    for (size_t i = 0; i < spanCount; ++i) {
      if (spans[i].left > x) FillSurface(surface, RECT{x, top, spans[i].left, bottom}, color_);
      // The maximum keeps a rectangle nested in an earlier, wider one from pulling `x` back over
      // covered pixels.
      x = std::max(x, spans[i].right);
    }
    if (x < area_.right) FillSurface(surface, RECT{x, top, area_.right, bottom}, color_);
  }
}

}  // namespace korvane::av::drawing::soft
