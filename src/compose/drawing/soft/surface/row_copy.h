// The row copy beneath FillRect and BitBlt.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_SURFACE_ROW_COPY_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_SURFACE_ROW_COPY_H

#include <cstddef>
#include <cstdint>

namespace korvane::av::drawing::soft {

// Copies `bytes` bytes between two rows that do not overlap, at the same speed whatever the
// distance between them.
void CopyRow(uint8_t* dest, const uint8_t* src, size_t bytes);

// Drawing calls that write more bytes than this write them past the caches: so many would only
// push out what the caches hold, and a store that misses the cache reads its line first, a
// third of the traffic, unless it bypasses the cache.
constexpr size_t kStreamingBytes = size_t{16} << 20;

// CopyRow with stores that bypass the caches where the processor has them. After the last row
// of a drawing call, StreamingDone() makes the rows visible to others in order.
void CopyRowStreaming(uint8_t* dest, const uint8_t* src, size_t bytes);
void StreamingDone();

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_SURFACE_ROW_COPY_H
