// One axis of a scaled transfer: which surface positions receive a pixel, and which scaled
// pixel each of them shows.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_AXIS_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_AXIS_H

#include <cstdint>

namespace korvane::av::drawing::soft {

// The source extent is stretched over destExtent scaled pixels; scaled pixel j shows the
// source around (j + 1/2) * srcExtent / destExtent. All positions are 64-bit so that sums of
// 32-bit coordinates cannot overflow.
struct DibAxis {
  int64_t destOrigin;  // surface position of scaled pixel 0
  bool mirrored;       // scaled pixel j lies at destOrigin - j, else at destOrigin + j
  int64_t destExtent;  // > 0
  int64_t srcOrigin;   // picture position of the first source pixel
  int64_t srcExtent;   // > 0
  // The part of the source that lies inside the picture, relative to srcOrigin.
  int64_t visibleBegin;
  int64_t visibleEnd;
  // Surface positions that receive a pixel: those inside the surface whose scaled pixel has
  // its centre on the visible source.
  int32_t begin;
  int32_t end;

  int64_t ScaledIndex(int32_t position) const {
    return mirrored ? destOrigin - position : position - destOrigin;
  }
};

// Maps one axis. A negative destExtent mirrors: scaled pixel 0 stays at destPos and the rest
// run towards lower positions. srcExtent must be positive and destExtent non-zero. False when
// no surface position receives a pixel.
bool MapDibAxis(int destPos, int destExtent, int64_t srcOrigin, int srcExtent,
                int32_t pictureExtent, int32_t surfaceExtent, DibAxis* axis);

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_AXIS_H
