// The one T of the process, made on first use. It is freed when the library is unloaded or the
// process ends, but only when `Unused` says nothing in it is left: a host thread may still draw,
// or destroy what it made, while the process exits, and must not find it gone.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_KEPT_UNTIL_UNUSED_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_KEPT_UNTIL_UNUSED_H

namespace korvane::av::drawing::soft {

template <typename T, bool (*Unused)(T&)>
T& KeptUntilUnused() {
  static T* const kept = new T;
  static const struct FreeWhenUnused {
    ~FreeWhenUnused() {
      if (Unused(*kept)) delete kept;
    }
  } freeWhenUnused;
  return *kept;
}

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_KEPT_UNTIL_UNUSED_H
