// What the boundary takes from the platform's C runtime, ucrtbase.dll: the heap that the
// platform's standard library allocates from in hosts built against that runtime, and its handler
// for calls of pure operations. Imported under names of their own (see ucrtbase.def), since the
// internals' runtime, msvcrt.dll, exports functions of the same names that draw from another heap.
#ifndef AVROOTVIEW_ROOTVIEW_PLATFORM_ABI_RUNTIME_H
#define AVROOTVIEW_ROOTVIEW_PLATFORM_ABI_RUNTIME_H

#include <stddef.h>

extern "C" {
void* __cdecl RuntimeMalloc(size_t bytes);
void __cdecl RuntimeFree(void* block);
void __cdecl RuntimePureCall(void);
}

// Member functions of the platform's ABI on x86: `this` in ECX, the arguments on the stack,
// removed by the callee. x64 has one calling convention for all (`this` in RCX, then RDX, R8,
// R9), which the compiler keeps for functions so marked.
#define AV_THISCALL __attribute__((thiscall))

#endif  // AVROOTVIEW_ROOTVIEW_PLATFORM_ABI_RUNTIME_H
