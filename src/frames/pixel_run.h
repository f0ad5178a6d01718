// Copying a run of three-byte pixels into one destination row.
#ifndef AVROOTVIEW_FRAMES_PIXEL_RUN_H
#define AVROOTVIEW_FRAMES_PIXEL_RUN_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace korvane::av {

constexpr size_t kPixelBytes = 3;

// Copies `count` pixels to consecutive destination pixels from source pixels `srcStep` bytes
// apart. The first `wideCount` of them move as four-byte words, one load and one store each;
// such a copy reads the byte after its source pixel and writes the first byte of the next
// destination pixel, so the caller keeps it away from the source's last pixel and from the last
// pixel of a destination row. Pixels are addressed by index, so that no pointer is formed
// beyond the run.
inline void CopyPixelRun(uint8_t* dest, const uint8_t* src, ptrdiff_t srcStep, int32_t count,
                         int32_t wideCount) {
  int32_t n = 0;
  for (; n < wideCount; ++n) {
    uint32_t word;
    std::memcpy(&word, src + n * srcStep, sizeof word);
    std::memcpy(dest + n * kPixelBytes, &word, sizeof word);
  }
  for (; n < count; ++n) {
    std::memcpy(dest + n * kPixelBytes, src + n * srcStep, kPixelBytes);
  }
}

}  // namespace korvane::av

#endif  // AVROOTVIEW_FRAMES_PIXEL_RUN_H
