// The quarter-turn kernel for x86 processors with SSSE3, chosen at run time.
#ifndef AVROOTVIEW_FRAMES_QUARTER_TURN_SSSE3_H
#define AVROOTVIEW_FRAMES_QUARTER_TURN_SSSE3_H

#include "frames/quarter_turn.h"

#if defined(__i386__) || defined(__x86_64__)
#define AVROOTVIEW_FRAMES_HAVE_SSSE3 1

namespace korvane::av {

// Whether the processor running us has SSSE3.
bool CpuHasSsse3();

// Fills destination rows [0, rows) and columns [0, cols), both multiples of 4, four by four
// pixels at a time. Only for a processor with SSSE3.
void CopyQuarterTurnBlocksSsse3(const QuarterTurn& turn, int32_t rows, int32_t cols);

}  // namespace korvane::av

#endif
#endif  // AVROOTVIEW_FRAMES_QUARTER_TURN_SSSE3_H
