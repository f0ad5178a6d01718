// Working storage of scaled transfers, kept from one transfer to the next by whoever draws
// them (the software layer keeps one with each bitmap), so that a steady stream of transfers
// allocates nothing: every vector keeps its capacity, and the tap tables of an axis are built
// again only when the axis changes.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_SCRATCH_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_SCRATCH_H

#include <cstdint>
#include <vector>

#include "compose/drawing/soft/dib/dib_axis.h"
#include "compose/drawing/soft/dib/dib_taps.h"

namespace korvane::av::drawing::soft {

// The tap table of one axis, with the axis and the mode it was built for.
struct DibAxisTaps {
  bool built = false;
  bool halftone = false;
  DibAxis axis{};
  DibTaps taps{};
};

struct DibScratch {
  DibAxisTaps columns;
  DibAxisTaps rows;
  std::vector<uint8_t*> destRows;
  std::vector<const uint8_t*> sourceRows;
  std::vector<uint16_t> values;  // blended or filtered rows between the two passes
  std::vector<int32_t> heldRows;
  std::vector<const uint16_t*> filteredRows;
  std::vector<uint8_t> mirroredRow;
};

// The taps of `axis`, HALFTONE's or the nearest pixel's, from `table` when it was built for
// the same axis and mode, built into it otherwise.
const DibTaps& AxisTaps(const DibAxis& axis, bool halftone, DibAxisTaps& table);

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_SCRATCH_H
