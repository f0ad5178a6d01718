/*
 * Keeps a tap table until its axis or mode changes; the reference returned points into `table`, so
 * a later rebuild there overwrites what earlier callers still hold.
 */
#include "compose/drawing/soft/dib/dib_scratch.h"

namespace korvane::av::drawing::soft {
namespace {

// Even a change of begin or end alone needs a new table, since taps are stored per position from
// begin.
bool SameAxis(const DibAxis& a, const DibAxis& b) {
  return a.destOrigin == b.destOrigin && a.mirrored == b.mirrored &&
         a.destExtent == b.destExtent && a.srcOrigin == b.srcOrigin &&
         a.srcExtent == b.srcExtent && a.visibleBegin == b.visibleBegin &&
         a.visibleEnd == b.visibleEnd && a.begin == b.begin && a.end == b.end;
}

}  // namespace

const DibTaps& AxisTaps(const DibAxis& axis, bool halftone, DibAxisTaps& table) {
  if (table.built && table.halftone == halftone && SameAxis(table.axis, axis)) return table.taps;
  // Marked unbuilt first: a build that throws leaves no table that claims to fit.
  table.built = false;
  if (halftone) {
    HalftoneTaps(axis, &table.taps);
  } else {
    NearestTaps(axis, &table.taps);
  }
  table.axis = axis;
  table.halftone = halftone;
  table.built = true;
  return table.taps;
}

}  // namespace korvane::av::drawing::soft
