// Row loops for x86 processors, each set for a processor that has its extension; the caller
// checks at run time. Built with GCC or Clang only, which compile them without global flags.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_ROWS_X86_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_ROWS_X86_H

#include "compose/drawing/soft/dib_rows.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define AVROOTVIEW_DIB_ROWS_X86 1

namespace korvane::av::drawing::soft {

// Filters and blends as 16-bit multiply-adds of tap pairs.
const DibRowKernels& Sse2RowKernels();
// The SSE2 set with copies that move four pixels a byte shuffle.
const DibRowKernels& Ssse3RowKernels();

}  // namespace korvane::av::drawing::soft

#endif
#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_ROWS_X86_H
