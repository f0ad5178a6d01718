/*
 * Creates an anonymous memory file, shares it with the compositor through a pool and cuts one
 * buffer from it, releasing the intermediate objects on the way.
 */
#include "wayland_shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>

namespace korvane::av::demo {

wl_buffer* MakeShmBuffer(wl_shm* shm, int width, int height, uint32_t format, void** pixels) {
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  const int fd = memfd_create("avrootview-host", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  void* mapped = nullptr;
  bool usable = ftruncate(fd, static_cast<off_t>(bytes)) == 0;
  if (usable && pixels != nullptr) {
    mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    usable = mapped != MAP_FAILED;
  }
  wl_shm_pool* const pool =
      usable ? wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes)) : nullptr;
  // The mapping and the pool outlive this descriptor.
  close(fd);
  wl_buffer* const buffer =
      pool != nullptr ? wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, format)
                      : nullptr;
  // The buffer keeps the pool's memory alive after this.
  if (pool != nullptr) wl_shm_pool_destroy(pool);
  if (pixels != nullptr) {
    // usable rules out MAP_FAILED here, so mapped is a real mapping.
    if (buffer == nullptr && usable) munmap(mapped, bytes);
    *pixels = buffer != nullptr ? mapped : nullptr;
  }
  return buffer;
}

}  // namespace korvane::av::demo
