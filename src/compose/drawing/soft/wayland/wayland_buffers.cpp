/*
 * Lays equal pictures one after another in a single anonymous shared mapping and wraps each in a
 * wl_buffer, so that filling one takes no request to the compositor. Create makes the whole set or
 * none of it. Free and Find then search the set by the held flag and by the wl_buffer. Nothing
 * here changes that flag or takes a lock: the caller sets it on commit, clears it on release and
 * keeps threads apart.
 */
#include "compose/drawing/soft/wayland/wayland_buffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <limits>

namespace korvane::av::drawing::soft {

std::unique_ptr<WaylandBuffers> WaylandBuffers::Create(wl_shm* shm, int32_t width,
                                                       int32_t height,
                                                       const wl_buffer_listener* listener,
                                                       void* data) {
  if (width <= 0 || height <= 0) return nullptr;
  const size_t stride = static_cast<size_t>(width) * 4;
  const size_t bytes = stride * static_cast<size_t>(height);
  // A pool's size, and a buffer's stride and offset in it, are 32-bit signed in the protocol.
  if (stride > static_cast<size_t>(std::numeric_limits<int32_t>::max()) / kCount / height) {
    // Dividing keeps the test itself from overflowing. For 1080 rows the longest stride allowed is
    // 2147483647 / 3 / 1080 = 662803 bytes, or 165700 pixels.
    return nullptr;
  }
  const size_t poolBytes = bytes * kCount;
  const int fd = memfd_create("avrootview-wayland", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  void* mapping = MAP_FAILED;
  // A new memfd is empty, and touching mapped pages beyond its end would raise SIGBUS, so it gets
  // its full size first.
  if (ftruncate(fd, static_cast<off_t>(poolBytes)) == 0) {
    mapping = mmap(nullptr, poolBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  wl_shm_pool* const pool =
      mapping == MAP_FAILED ? nullptr : wl_shm_create_pool(shm, fd, static_cast<int32_t>(poolBytes));
  // The request holds a duplicate of the descriptor until it is sent.
  close(fd);
  if (pool == nullptr) {
    if (mapping != MAP_FAILED) munmap(mapping, poolBytes);
    return nullptr;
  }
  // From here the object owns the mapping, so dropping it is all the cleanup a later failure
  // needs.
  std::unique_ptr<WaylandBuffers> made(new WaylandBuffers(width, height, bytes, mapping));
  for (size_t i = 0; i < kCount; ++i) {
    Buffer& buffer = made->buffers_[i];
    buffer.pixels = static_cast<uint8_t*>(mapping) + i * bytes;
    // At 100 x 50 pixels a picture takes 20000 bytes, so the offsets are 0, 20000 and 40000.
    buffer.buffer = wl_shm_pool_create_buffer(pool, static_cast<int32_t>(i * bytes), width, height,
                                              static_cast<int32_t>(stride),
                                              WL_SHM_FORMAT_XRGB8888);
    if (buffer.buffer == nullptr) {
      made.reset();
      break;
    }
    wl_buffer_add_listener(buffer.buffer, listener, data);
  }
  // The buffers keep the pool's memory on the compositor's side.
  wl_shm_pool_destroy(pool);
  return made;
}

WaylandBuffers::WaylandBuffers(int32_t width, int32_t height, size_t bytes, void* mapping)
    : width_(width), height_(height), bytes_(bytes), mapping_(mapping) {}

WaylandBuffers::~WaylandBuffers() {
  for (Buffer& buffer : buffers_) {
    if (buffer.buffer != nullptr) wl_buffer_destroy(buffer.buffer);
  }
  munmap(mapping_, bytes_ * kCount);
}

// The buffer is not marked as held: until the caller does that, the next call returns the same
// one.
WaylandBuffers::Buffer* WaylandBuffers::Free() {
  for (Buffer& buffer : buffers_) {
    if (!buffer.held) return &buffer;
  }
  return nullptr;
}

WaylandBuffers::Buffer* WaylandBuffers::Find(const wl_buffer* wanted) {
  for (Buffer& buffer : buffers_) {
    if (buffer.buffer == wanted) return &buffer;
  }
  return nullptr;
}

}  // namespace korvane::av::drawing::soft
