// Solid fills and block copies on BGRX surfaces: the work behind FillRect and BitBlt.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_SURFACE_SURFACE_OPS_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_SURFACE_SURFACE_OPS_H

#include "compose/drawing/gdi_types.h"
#include "compose/drawing/soft/surface/surface.h"

namespace korvane::av::drawing::soft {

// Paints `area` (right and bottom exclusive), clipped to the surface, in `color`; the unused
// fourth byte of each pixel becomes 0.
void FillSurface(const Surface& surface, const RECT& area, COLORREF color);

// Copies width x height pixels from (srcX, srcY) of `src` to (destX, destY) of `dest`, skipping
// every pixel whose source or destination lies outside its surface. The two may be one surface,
// overlapping areas included.
void CopySurface(const Surface& dest, int destX, int destY, int width, int height,
                 const Surface& src, int srcX, int srcY);

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_SURFACE_SURFACE_OPS_H
