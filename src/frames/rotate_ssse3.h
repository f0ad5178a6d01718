// The turning kernels for x86 processors with SSSE3, chosen at run time.
#ifndef AVROOTVIEW_FRAMES_ROTATE_SSSE3_H
#define AVROOTVIEW_FRAMES_ROTATE_SSSE3_H

#include <cstddef>
#include <cstdint>

#include "frames/quarter_turn.h"

#if defined(__i386__) || defined(__x86_64__)
#define AVROOTVIEW_FRAMES_HAVE_SSSE3 1

namespace korvane::av {

// Whether the processor running us has SSSE3.
bool CpuHasSsse3();

// Fills destination rows [0, rows) and columns [0, cols), multiples of 4 and 8, in blocks of
// four rows by eight pixels. Only for a processor with SSSE3.
void CopyQuarterTurnBlocksSsse3(const QuarterTurn& turn, int32_t rows, int32_t cols);

// CopyRotated180 for a positive width and height, four pixels at a time. Only for a processor
// with SSSE3.
void CopyHalfTurnSsse3(uint8_t* dest, size_t destStride, const uint8_t* src, int32_t width,
                       int32_t height);

}  // namespace korvane::av

#endif
#endif  // AVROOTVIEW_FRAMES_ROTATE_SSSE3_H
