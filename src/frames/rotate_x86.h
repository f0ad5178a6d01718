// The turning kernels for x86 processors, each set for a processor that has its extension; the
// caller checks at run time.
#ifndef AVROOTVIEW_FRAMES_ROTATE_X86_H
#define AVROOTVIEW_FRAMES_ROTATE_X86_H

#include <cstddef>
#include <cstdint>

#include "cpu/cpu_features.h"
#include "frames/quarter_turn.h"
#include "frames/rotate.h"

namespace korvane::av {

#ifdef AVROOTVIEW_X86
// Fills destination rows [0, rows) and columns [0, cols), multiples of 4 and 8, in blocks of
// four rows by eight pixels.
void CopyQuarterTurnBlocksSsse3(const QuarterTurn& turn, int32_t rows, int32_t cols);
// The half turn for a positive width and height, four pixels at a time.
void CopyHalfTurnSsse3(uint8_t* dest, size_t destStride, const uint8_t* src, int32_t width,
                       int32_t height);
// The quarter turns in those blocks, the portable tiles around them; that half turn.
const RotationKernels& Ssse3RotationKernels();
#endif

#ifdef AVROOTVIEW_AVX512
// The whole quarter turn, in blocks of sixteen rows by sixteen pixels.
void CopyQuarterTurnAvx512(const QuarterTurn& turn);
// The half turn for a positive width and height, sixteen pixels at a time.
void CopyHalfTurnAvx512(uint8_t* dest, size_t destStride, const uint8_t* src, int32_t width,
                        int32_t height);
// Those two turns.
const RotationKernels& Avx512RotationKernels();
#endif

}  // namespace korvane::av

#endif  // AVROOTVIEW_FRAMES_ROTATE_X86_H
