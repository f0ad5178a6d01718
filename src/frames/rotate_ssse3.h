// The turning kernels for x86 processors with SSSE3; the caller checks at run time.
#ifndef AVROOTVIEW_FRAMES_ROTATE_SSSE3_H
#define AVROOTVIEW_FRAMES_ROTATE_SSSE3_H

#include <cstddef>
#include <cstdint>

#include "cpu/cpu_features.h"
#include "frames/quarter_turn.h"
#include "frames/rotate.h"

#ifdef AVROOTVIEW_X86

namespace korvane::av {

// Fills destination rows [0, rows) and columns [0, cols), multiples of 4 and 8, in blocks of
// four rows by eight pixels.
void CopyQuarterTurnBlocksSsse3(const QuarterTurn& turn, int32_t rows, int32_t cols);

// The half turn for a positive width and height, four pixels at a time.
void CopyHalfTurnSsse3(uint8_t* dest, size_t destStride, const uint8_t* src, int32_t width,
                       int32_t height);

// The quarter turns in those blocks, the half turn four pixels at a time.
const RotationKernels& Ssse3RotationKernels();

}  // namespace korvane::av

#endif  // AVROOTVIEW_X86
#endif  // AVROOTVIEW_FRAMES_ROTATE_SSSE3_H
