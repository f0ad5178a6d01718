// Handle values of the software layer: never dereferenced, never reused.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_OBJECTS_HANDLE_IDS_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_OBJECTS_HANDLE_IDS_H

#include <cstdint>

namespace korvane::av::drawing::soft {

// A value no handle of any kind (window, context, bitmap, brush) has had before, so that a
// stale handle can never come to name a newer object.
uintptr_t NewHandleId();

// The handle a value stands for, and back; handles are only ever compared, never followed.
template <typename Handle>
Handle HandleFromId(uintptr_t id) {
  return reinterpret_cast<Handle>(id);
}

template <typename Handle>
uintptr_t IdFromHandle(Handle handle) {
  return reinterpret_cast<uintptr_t>(handle);
}

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_OBJECTS_HANDLE_IDS_H
