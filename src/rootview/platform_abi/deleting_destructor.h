// The platform's deleting destructor, the one entry of a class's dispatch table through which
// `delete` and `delete[]` end an object's life.
#ifndef AVROOTVIEW_ROOTVIEW_PLATFORM_ABI_DELETING_DESTRUCTOR_H
#define AVROOTVIEW_ROOTVIEW_PLATFORM_ABI_DELETING_DESTRUCTOR_H

#include <stddef.h>

#include "rootview/platform_abi/runtime.h"

namespace korvane::av::platform {

// The flags that the caller passes.
constexpr unsigned kFreeStorage = 1;  // give the storage back to the runtime's heap
// `objects` is an array whose element count, a size_t (4 bytes on x86, 8 on x64), sits just
// before it.
constexpr unsigned kArray = 2;

using Destructor = void(AV_THISCALL*)(void* object);

// Destroys the object, or every element of the array from the last to the first, and, when
// asked, frees the storage: the object's own, or the block that starts at the array's count.
// Returns what was freed (or would have been).
void* DeleteObjects(void* objects, unsigned flags, size_t objectSize, Destructor destroy);

}  // namespace korvane::av::platform

#endif  // AVROOTVIEW_ROOTVIEW_PLATFORM_ABI_DELETING_DESTRUCTOR_H
