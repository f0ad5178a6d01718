// The special members of the root view's interface part, for the boundary's root view object.
#ifndef AVROOTVIEW_ROOTVIEW_PLATFORM_ABI_INTERFACE_MEMBERS_H
#define AVROOTVIEW_ROOTVIEW_PLATFORM_ABI_INTERFACE_MEMBERS_H

#include "rootview/platform_abi/decorated_names.h"
#include "rootview/platform_abi/runtime.h"

namespace korvane::av::platform {

// AVVideoRootView's default constructor and its destructor, under their exported names.
void* AV_THISCALL ConstructRootViewPart(void* self)
    __asm__(AV_DEFAULT_CONSTRUCTOR_NAME(AVVideoRootView));
void AV_THISCALL DestroyRootViewPart(void* self) __asm__(AV_DESTRUCTOR_NAME(AVVideoRootView));

}  // namespace korvane::av::platform

#endif  // AVROOTVIEW_ROOTVIEW_PLATFORM_ABI_INTERFACE_MEMBERS_H
