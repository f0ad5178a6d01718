#include "compose/drawing/soft/dib/dib_axis.h"

#include <algorithm>

namespace korvane::av::drawing::soft {

namespace {

// The first scaled pixel whose centre lies at or after source position `t` (relative to the
// source origin, 0 <= t <= srcExtent): the least j with (2j + 1) * srcExtent >= 2t * destExtent.
// Both products stay below 2^63 for 32-bit extents.
int64_t FirstCentreFrom(const DibAxis& axis, int64_t t) {
  const int64_t twice = 2 * t * axis.destExtent;
  const int64_t odd = (twice + axis.srcExtent - 1) / axis.srcExtent;
  return odd / 2;
}

}  // namespace

bool MapDibAxis(int destPos, int destExtent, int64_t srcOrigin, int srcExtent,
                int32_t pictureExtent, int32_t surfaceExtent, DibAxis* axis) {
  axis->destOrigin = destPos;
  axis->mirrored = destExtent < 0;
  axis->destExtent = destExtent < 0 ? -int64_t{destExtent} : destExtent;
  axis->srcOrigin = srcOrigin;
  axis->srcExtent = srcExtent;
  axis->visibleBegin = std::max<int64_t>(0, -srcOrigin);
  axis->visibleEnd = std::min<int64_t>(srcExtent, pictureExtent - srcOrigin);
  if (axis->visibleBegin >= axis->visibleEnd) return false;

  const int64_t firstScaled = FirstCentreFrom(*axis, axis->visibleBegin);
  const int64_t endScaled = FirstCentreFrom(*axis, axis->visibleEnd);
  const int64_t low = axis->mirrored ? destPos - endScaled + 1 : destPos + firstScaled;
  const int64_t high = axis->mirrored ? destPos - firstScaled + 1 : destPos + endScaled;
  const int64_t begin = std::max<int64_t>(low, 0);
  const int64_t end = std::min<int64_t>(high, surfaceExtent);
  if (begin >= end) return false;
  axis->begin = static_cast<int32_t>(begin);
  axis->end = static_cast<int32_t>(end);
  return true;
}

}  // namespace korvane::av::drawing::soft
