// The renderer kind that GetRendererKind reports, for the root views of every ABI the module
// speaks. Plain C types only: the platform-ABI boundary includes it without a standard library.
#ifndef AVROOTVIEW_ROOTVIEW_RENDERER_KIND_H
#define AVROOTVIEW_ROOTVIEW_RENDERER_KIND_H

#include <stdint.h>

namespace korvane::av {

constexpr int32_t kGdiRendererKind = 2;

}  // namespace korvane::av

#endif  // AVROOTVIEW_ROOTVIEW_RENDERER_KIND_H
