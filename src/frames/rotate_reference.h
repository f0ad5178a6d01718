// The turning copies written the obvious way, one pixel at a time. They define what the fast
// copies of rotate.h must produce, byte for byte.
#ifndef AVROOTVIEW_FRAMES_ROTATE_REFERENCE_H
#define AVROOTVIEW_FRAMES_ROTATE_REFERENCE_H

#include "frames/rotate.h"

namespace korvane::av {

RotationCopy CopyRotated0Reference;
RotationCopy CopyRotated90Reference;
RotationCopy CopyRotated180Reference;
RotationCopy CopyRotated270Reference;

}  // namespace korvane::av

#endif  // AVROOTVIEW_FRAMES_ROTATE_REFERENCE_H
