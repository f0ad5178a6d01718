// A solid fill that waits: FillRect on a back buffer is nearly always followed by transfers that
// cover most of it, so the fill is painted only where nothing covered it, when the pixels are
// next needed.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_SURFACE_PENDING_FILL_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_SURFACE_PENDING_FILL_H

#include <cstddef>

#include "compose/drawing/gdi_types.h"
#include "compose/drawing/soft/surface/surface.h"

namespace korvane::av::drawing::soft {

class PendingFill {
 public:
  // Whether a fill waits.
  bool Waiting() const { return waiting_; }
  // Whether Cover may be called once more.
  bool HasRoom() const { return coveredCount_ < kMostCovered; }

  // A fill of `area` (inside the surface it will be painted into) in `color` waits; one that
  // waited already must have been painted or dropped.
  void Start(const RECT& area, COLORREF color);
  // Every pixel of `drawn` has been written since the fill: it stays as it is. Needs room.
  void Cover(const RECT& drawn);
  // Whether `area` takes in all of the waiting fill, which a fill of it would paint over.
  bool Within(const RECT& area) const;
  // Paints the waiting fill wherever nothing covered it, and forgets it.
  void Paint(const Surface& surface);
  // Forgets the waiting fill unpainted.
  void Drop() {
    waiting_ = false;
    coveredCount_ = 0;
  }

 private:
  // A composition covers its back buffer with one rectangle a view; beyond these the fill is
  // painted before the next transfer.
  static constexpr size_t kMostCovered = 16;

  bool waiting_ = false;
  RECT area_{};
  COLORREF color_ = 0;
  RECT covered_[kMostCovered]{};
  size_t coveredCount_ = 0;
};

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_SURFACE_PENDING_FILL_H
