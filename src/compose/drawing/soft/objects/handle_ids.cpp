#include "compose/drawing/soft/objects/handle_ids.h"

#include <atomic>

namespace korvane::av::drawing::soft {

uintptr_t NewHandleId() {
  // Small values stay unused: code that mistakes an integer for a handle finds nothing there.
  static std::atomic<uintptr_t> next{0x10000};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace korvane::av::drawing::soft
