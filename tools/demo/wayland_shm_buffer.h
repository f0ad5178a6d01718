// A host's own picture on its Wayland surface: one buffer of shared memory, in a pool of its own.
#ifndef AVROOTVIEW_TOOLS_DEMO_WAYLAND_SHM_BUFFER_H
#define AVROOTVIEW_TOOLS_DEMO_WAYLAND_SHM_BUFFER_H

#include <wayland-client.h>

#include <cstdint>

namespace korvane::av::demo {

// A width x height buffer of `format`, four bytes a pixel with rows back to back, whose pixels
// start out zero. When `pixels` is given it receives them mapped for writing (the caller
// unmaps width x height x 4 bytes); null, and nothing mapped, when the buffer cannot be had.
wl_buffer* MakeShmBuffer(wl_shm* shm, int width, int height, uint32_t format,
                         void** pixels = nullptr);

}  // namespace korvane::av::demo

#endif  // AVROOTVIEW_TOOLS_DEMO_WAYLAND_SHM_BUFFER_H
