// The row copy beneath FillRect and BitBlt.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_SURFACE_ROW_COPY_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_SURFACE_ROW_COPY_H

#include <cstddef>
#include <cstdint>

namespace korvane::av::drawing::soft {

// Copies `bytes` bytes between two rows that do not overlap, at the same speed whatever the
// distance between them.
void CopyRow(uint8_t* dest, const uint8_t* src, size_t bytes);

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_SURFACE_ROW_COPY_H
