// The compiler's intrinsics for x86 vector instructions, for the kernel files that use them.
#ifndef AVROOTVIEW_CPU_X86_INTRINSICS_H
#define AVROOTVIEW_CPU_X86_INTRINSICS_H

// GCC 12 warns that many of its AVX-512 intrinsics read an uninitialised value: the "undefined"
// vector they pass as the source of unmasked lanes. The warning is false; it is silenced for
// the intrinsics' own lines alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

#endif  // AVROOTVIEW_CPU_X86_INTRINSICS_H
