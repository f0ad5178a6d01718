/*
 * Asks the processor at run time whether it supports SSSE3.
 */
#include "frames/rotate_ssse3.h"

#if defined(AVROOTVIEW_FRAMES_HAVE_SSSE3)

namespace korvane::av {

bool CpuHasSsse3() { return __builtin_cpu_supports("ssse3"); }

}  // namespace korvane::av

#endif
