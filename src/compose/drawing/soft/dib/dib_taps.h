// Per-axis tables of a scaled transfer: for each surface position that receives a pixel, the
// source pixels that make it and their fixed-point weights.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_TAPS_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_TAPS_H

#include <cstdint>
#include <vector>

#include "compose/drawing/soft/dib/dib_axis.h"

namespace korvane::av::drawing::soft {

constexpr int kWeightBits = 15;
constexpr uint32_t kWeightOne = 1u << kWeightBits;
// The largest weight stored: weights fit a signed 16-bit lane, so that a multiply-add of
// 16-bit pairs computes a tap pair at once. A lone full weight loses 1/32768.
constexpr uint16_t kWeightMax = kWeightOne - 1;

struct DibTaps;

// Sixty-four bytes, aligned as a vector register that loads them.
struct alignas(64) DibTapBlock {
  uint8_t bytes[64];
};

// The taps again, in the layout that one set of row loops gathers them in (dib_rows.h), made by
// that set's own `plan` function, which `plannedBy` names: null until one has made it, and
// again whenever the taps are built anew.
struct DibTapPlan {
  void (*plannedBy)(DibTaps& taps) = nullptr;
  std::vector<int32_t> starts;
  std::vector<uint32_t> sets;
  std::vector<DibTapBlock> blocks;
  // A second form of the same sets, for the ones whose weights allow a cheaper one.
  std::vector<DibTapBlock> byteBlocks;
};

// Every position has `count` taps on consecutive source pixels, all inside the visible source;
// taps a narrower footprint does not need carry weight 0.
struct DibTaps {
  int32_t count;
  int32_t base;                // the lowest source pixel any tap reads, as a picture position
  int32_t span;                // source pixels from base up to the last one any tap reads
  bool shrinks;                // the source extent is the larger: positions average areas
  bool identity;               // one tap a position, on consecutive ascending source pixels: a copy
  std::vector<int32_t> first;  // per position from axis.begin, its first tap, relative to base
  std::vector<uint16_t> weights;  // `count` a position, summing to kWeightOne (see kWeightMax)
  DibTapPlan plan;
};

// Each fills `taps` afresh, in the storage that it already holds where that is enough.

// One tap a position: the source pixel under the centre of its scaled pixel.
void NearestTaps(const DibAxis& axis, DibTaps* taps);

// HALFTONE along one axis: the source area under each scaled pixel, weighted by how much of
// each source pixel it covers, when the axis shrinks; linear interpolation between the two
// nearest source centres, held at the edge of the visible source, when it enlarges; the
// nearest pixel when the extents are equal.
void HalftoneTaps(const DibAxis& axis, DibTaps* taps);

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_TAPS_H
