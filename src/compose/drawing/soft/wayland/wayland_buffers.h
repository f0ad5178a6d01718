// The shared-memory buffers that a surface's pictures go to the compositor in, for one size:
// XRGB8888 in one memfd, each a wl_buffer that is ours to write only while the compositor does
// not hold it. Three are enough for the compositor to keep one on screen and one just committed
// while we write the third.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_WAYLAND_WAYLAND_BUFFERS_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_WAYLAND_WAYLAND_BUFFERS_H

#include <wayland-client.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "compose/drawing/soft/surface/surface.h"

namespace korvane::av::drawing::soft {

class WaylandBuffers {
 public:
  struct Buffer {
    wl_buffer* buffer;
    uint8_t* pixels;
    // Attached and committed, and not released by the compositor since.
    bool held;
  };

  // Buffers of width x height pixels made with `shm`, on its queue, each telling `listener`
  // with `data` when the compositor releases it; null when the memory cannot be had or the
  // size does not fit a pool.
  static std::unique_ptr<WaylandBuffers> Create(wl_shm* shm, int32_t width, int32_t height,
                                                const wl_buffer_listener* listener, void* data);

  // Destroys the buffers at once, held or not: the compositor keeps its own mapping of what it
  // shows, which we no longer write.
  ~WaylandBuffers();
  WaylandBuffers(const WaylandBuffers&) = delete;
  WaylandBuffers& operator=(const WaylandBuffers&) = delete;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  size_t Bytes() const { return bytes_; }
  // One the compositor does not hold; null while it holds them all.
  Buffer* Free();
  // The one whose wl_buffer is `buffer`; null when none of these is.
  Buffer* Find(const wl_buffer* buffer);

 private:
  static constexpr size_t kCount = 3;

  WaylandBuffers(int32_t width, int32_t height, size_t bytes, void* mapping);

  const int32_t width_;
  const int32_t height_;
  const size_t bytes_;
  void* const mapping_;
  std::array<Buffer, kCount> buffers_{};
};

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_WAYLAND_WAYLAND_BUFFERS_H
