// The portable kernel behind the half-turn copy.
#ifndef AVROOTVIEW_FRAMES_HALF_TURN_H
#define AVROOTVIEW_FRAMES_HALF_TURN_H

#include <cstddef>
#include <cstdint>

namespace korvane::av {

// The half turn for a positive width and height, one pixel at a time, each row read
// backwards; runs on every processor.
void CopyHalfTurnRows(uint8_t* dest, size_t destStride, const uint8_t* src, int32_t width,
                      int32_t height);

}  // namespace korvane::av

#endif  // AVROOTVIEW_FRAMES_HALF_TURN_H
