// The header that describes a view's stored picture to the platform.
#ifndef AVROOTVIEW_FRAMES_BITMAP_HEADER_H
#define AVROOTVIEW_FRAMES_BITMAP_HEADER_H

#include <cstdint>

#include "state/view_entry.h"

namespace korvane::av {

// Records a picture size of width x height and describes it as a top-down 24-bit bitmap; a size
// equal to the recorded one changes nothing.
void UpdateBitmapHeader(ViewEntry& entry, int32_t width, int32_t height);

}  // namespace korvane::av

#endif  // AVROOTVIEW_FRAMES_BITMAP_HEADER_H
