// Showing video in a host's Wayland window, on systems without the Windows interface.
//
// The host owns the connection and its window's surface; the module makes a subsurface of that
// surface, on the host's connection but on an event queue of its own, which a thread of the
// module dispatches (one per connection). The host's own queue, and its loop, are left
// untouched. The subsurface takes no input (its input region is empty, so pointer and touch go
// to the parent), presents on its own (desync mode) and shows shared-memory buffers, each
// written only once the compositor has let go of it; nothing the module does waits for a frame
// callback, and no call waits on the compositor for longer than 200 ms.
//
// Units: the client size that the root view sees, and so every ViewLayout rectangle, is in
// device pixels: the rectangle's width and height times `scale`. Buffers are of that size with
// buffer scale `scale`, so a frame of device size lands 1:1 on the screen when `scale` is the
// output's scale.
//
// The host's contract:
// - It detaches before it destroys the parent surface or the connection. The protocol tells a
//   client nothing when its own surface goes, so the module cannot learn of it; a host that
//   breaks this gets no crash and no protocol error from the module, only pictures that go
//   nowhere, until it detaches.
// - A toolkit that destroys the parent when the window is hidden (GTK does, and makes a new one
//   when it is shown) detaches on hide, or at the latest before it attaches to the new surface.
// - The module never touches `parent` after the attach except through its own subsurface, and
//   never commits it. A subsurface's position, its first one included, takes effect with the
//   parent's next commit, which is the host's to make; a compositor may show it earlier.
#ifndef KORVANE_AV_HOST_WAYLAND_SURFACE_H
#define KORVANE_AV_HOST_WAYLAND_SURFACE_H

#if defined(_WIN32)
#error "korvane/av/host_wayland_surface.h is for hosts on systems without the Windows interface"
#endif

#include <cstdint>

#include "korvane/av/av_interfaces.h"

struct wl_display;
struct wl_surface;

// What the module exports from here; the setting ends with this header.
#pragma GCC visibility push(default)

extern "C" {

// A handle for AVVideoRootView::Init that stands for a new subsurface of `parent`, above it at
// (x, y) in the parent's surface coordinates, `width` x `height` logical pixels composed at
// `scale` device pixels a logical pixel. Null when the compositor does not answer within
// 200 ms, lacks what the module needs (wl_compositor 3, wl_subcompositor, wl_shm), the
// connection has failed, or the rectangle is empty or `scale` is below 1; the diagnostics
// callback of diagnostics.h hears which.
HWND AVAPI_AttachWaylandSurface(struct wl_display* display, struct wl_surface* parent, int32_t x,
                                int32_t y, int32_t width, int32_t height, int32_t scale);

// Gives the surface a new rectangle and scale. The client size follows at once and the next
// composition fills the new size; the position takes effect with the parent's next commit.
// 1 when the handle was an attached Wayland surface, else 0; 0 too, with nothing changed, for
// an empty rectangle or a scale below 1.
int32_t AVAPI_PlaceWaylandSurface(HWND window, int32_t x, int32_t y, int32_t width,
                                  int32_t height, int32_t scale);

// Destroys everything the module made on the host's connection for the handle, which afterwards
// is no window; its value is not handed out again. When it was the last on its connection, the
// module's thread and queue for that connection go too. 1 when the handle was an attached
// Wayland surface, else 0.
int32_t AVAPI_DetachWaylandSurface(HWND window);

}  // extern "C"

#pragma GCC visibility pop

#endif  // KORVANE_AV_HOST_WAYLAND_SURFACE_H
