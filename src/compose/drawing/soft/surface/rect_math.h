// Rectangles as the software layer keeps them: right and bottom exclusive, empty when either
// side has no length.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_SURFACE_RECT_MATH_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_SURFACE_RECT_MATH_H

#include <algorithm>

#include "compose/drawing/gdi_types.h"

namespace korvane::av::drawing::soft {

inline bool IsEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Empty when the two do not meet.
inline RECT Intersection(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

// The least rectangle that holds both; an empty one adds nothing.
inline RECT Union(const RECT& a, const RECT& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// The part of `area` inside a width x height surface at the origin.
inline RECT ClipToSize(const RECT& area, LONG width, LONG height) {
  return Intersection(area, RECT{0, 0, width, height});
}

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_SURFACE_RECT_MATH_H
