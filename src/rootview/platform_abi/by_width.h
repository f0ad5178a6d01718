// A figure of the platform's ABI that differs between x86 and x64, chosen by the width being
// built, so that one source serves both.
#ifndef AVROOTVIEW_ROOTVIEW_PLATFORM_ABI_BY_WIDTH_H
#define AVROOTVIEW_ROOTVIEW_PLATFORM_ABI_BY_WIDTH_H

#include <stddef.h>

namespace korvane::av::platform {

constexpr size_t ByWidth(size_t x86, size_t x64) { return sizeof(void*) == 8 ? x64 : x86; }

}  // namespace korvane::av::platform

#endif  // AVROOTVIEW_ROOTVIEW_PLATFORM_ABI_BY_WIDTH_H
