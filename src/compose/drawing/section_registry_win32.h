// Windows only: the 32-bit top-down sections that the Windows backend made as back buffers, and
// the pixels of the one that a memory context holds, when the context draws plainly enough for
// our kernels to stand in for the platform's.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SECTION_REGISTRY_WIN32_H
#define AVROOTVIEW_COMPOSE_DRAWING_SECTION_REGISTRY_WIN32_H

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "compose/drawing/gdi_types.h"
#include "compose/drawing/soft/surface/surface.h"

namespace korvane::av::drawing {

class SectionRegistry {
 public:
  // The platform reports a section's height without its row order, so the backend remembers
  // the ones it made top-down itself.
  void Add(HBITMAP bitmap, const soft::Surface& pixels);

  // Frees the bitmap with `free` and forgets it once freed. Under the registry's lock, so that
  // a section made meanwhile on another thread, which may get the same handle, is not forgotten
  // in its place.
  template <typename FreeCall>
  BOOL Free(HBITMAP bitmap, FreeCall free) {
    std::lock_guard<std::mutex> lock(mutex_);
    const BOOL freed = free();
    if (freed) Forget(bitmap);
    return freed;
  }

  // The pixels of our section selected into `dc`, with the platform's pending drawing on them
  // finished; none when `dc` holds no section of ours, or maps, clips or mirrors what it draws.
  std::optional<soft::Surface> Pixels(HDC dc) const;

 private:
  void Forget(HBITMAP bitmap);

  mutable std::mutex mutex_;
  std::vector<std::pair<HBITMAP, soft::Surface>> sections_;
};

}  // namespace korvane::av::drawing

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SECTION_REGISTRY_WIN32_H
