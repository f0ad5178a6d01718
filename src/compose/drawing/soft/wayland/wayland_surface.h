// A subsurface of a host's Wayland surface, which the module draws into.
//
// Pictures are drawn into memory of our own and then copied into a buffer the compositor does
// not hold, which is attached, damaged whole and committed before the call returns. When the
// compositor holds every buffer, the newest picture waits: the connection's thread, when the
// compositor releases one, copies it there and commits it. That is all the drawing the thread
// does; nothing waits for a frame callback, nor for the compositor at all.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_WAYLAND_WAYLAND_SURFACE_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_WAYLAND_WAYLAND_SURFACE_H

#include <wayland-client.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "compose/drawing/soft/objects/pixel_buffer.h"
#include "compose/drawing/soft/wayland/wayland_buffers.h"
#include "compose/drawing/soft/wayland/wayland_connection.h"
#include "compose/drawing/soft/windows/soft_window.h"

namespace korvane::av::drawing::soft {

// Where the surface lies in its parent, in the parent's surface coordinates, and how many
// device pixels make one of its logical pixels.
struct WaylandPlacement {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
  int32_t scale;
};

// The client area's size in device pixels; false when the rectangle is empty, the scale below
// 1 or the device size beyond 32 bits.
bool DeviceSize(const WaylandPlacement& placement, int32_t* width, int32_t* height);

// For tests: hears of every buffer a surface commits, and of every release, with the
// buffer's pixels, on the thread that commits or hears of the release.
class WaylandBufferObserver {
 public:
  virtual ~WaylandBufferObserver() = default;
  virtual void Committed(const uint8_t* pixels, size_t bytes) = 0;
  virtual void Released(const uint8_t* pixels, size_t bytes) = 0;
};
// Null for none; set it while no surface is attached.
void ObserveWaylandBuffers(WaylandBufferObserver* observer);

class WaylandSurface final : public SoftWindow,
                             public std::enable_shared_from_this<WaylandSurface> {
 public:
  // A new subsurface of `parent` at `placement`; null when the placement is not valid or the
  // compositor cannot be used by the deadline (see WaylandConnection::For).
  static std::shared_ptr<WaylandSurface> Attach(wl_display* display, wl_surface* parent,
                                                const WaylandPlacement& placement,
                                                WaylandDeadline deadline);

  ~WaylandSurface() override;

  // False once closed or once the connection has failed.
  bool ClientSize(int32_t* width, int32_t* height) override;
  bool Draw(const RECT& area, const DrawCall& draw) override;
  // Destroys the subsurface and everything of it on the connection.
  void Close() override;

  // False, with nothing changed, when the placement is not valid or the surface closed.
  bool Place(const WaylandPlacement& placement);

 private:
  WaylandSurface(std::shared_ptr<WaylandConnection> connection, wl_surface* surface,
                 wl_subsurface* subsurface, const WaylandPlacement& placement);

  static void OnRelease(void* data, wl_buffer* buffer);
  void Released(wl_buffer* buffer);
  // Commits the picture in a free buffer, or leaves it for the next release.
  void Present();
  void DestroyObjects();

  std::mutex mutex_;
  // Null once closed.
  std::shared_ptr<WaylandConnection> connection_;
  wl_surface* surface_;
  wl_subsurface* subsurface_;
  WaylandPlacement placement_;
  // The newest picture, and the scale it was drawn for.
  PixelBuffer picture_;
  int32_t pictureScale_ = 1;
  int32_t committedScale_ = 1;
  std::unique_ptr<WaylandBuffers> buffers_;
  // The newest picture waits for a buffer.
  bool waiting_ = false;
};

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_WAYLAND_WAYLAND_SURFACE_H
