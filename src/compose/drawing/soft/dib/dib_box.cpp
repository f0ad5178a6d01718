#include "compose/drawing/soft/dib/dib_box.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "compose/drawing/soft/dib/dib_rows.h"

namespace korvane::av::drawing::soft {

namespace {

// The lowest scaled pixel that the axis draws.
int64_t FirstBlock(const DibAxis& axis) {
  return std::min(axis.ScaledIndex(axis.begin), axis.ScaledIndex(axis.end - 1));
}

// The factor by which the axis shrinks, when it is whole and every drawn position's block lies
// inside the visible source; 0 otherwise.
int64_t WholeFactor(const DibAxis& axis) {
  if (axis.srcExtent % axis.destExtent != 0) return 0;
  const int64_t factor = axis.srcExtent / axis.destExtent;
  const int64_t first = FirstBlock(axis);
  const int64_t last = first + (axis.end - axis.begin) - 1;
  if (first * factor < axis.visibleBegin || (last + 1) * factor > axis.visibleEnd) return 0;
  return factor;
}

// Asks for the first kBoxReadAhead bytes of each of the rows that `top` begins, which a row
// loop's own reading ahead does not cover.
void ReadAhead(const DibPicture& picture, int64_t top, const DibBox& box, size_t offset,
               int32_t pixels) {
  const size_t bytes = std::min(kBoxReadAhead, 3 * size_t(box.across) * size_t(pixels));
  for (int32_t t = 0; t < box.down; ++t) {
    const uint8_t* row = picture.Row(static_cast<int32_t>(top + t)) + offset;
    for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(row + at);
  }
}

}  // namespace

bool MakeDibBox(int64_t across, int64_t down, DibBox* box) {
  if (across > 256 || down > 256 || across * down < 2 || across * down > 256) return false;
  const uint64_t count = uint64_t(across * down);
  const uint64_t largestSum = 255 * count + count / 2;
  // The widest shift whose multiplier fits 16 bits errs least. With m = ceil(2^k / count) and
  // m * count = 2^k + e, x * m >> k is floor(x / count) for every x with x * e < 2^k.
  for (int32_t shift = 15; shift >= 0; --shift) {
    const uint64_t power = uint64_t{1} << (16 + shift);
    const uint64_t multiplier = (power + count - 1) / count;
    if (multiplier > 0xFFFF) continue;
    if (largestSum * (multiplier * count - power) >= power) return false;
    *box = DibBox{static_cast<int32_t>(across), static_cast<int32_t>(down),
                  static_cast<uint16_t>(count / 2), static_cast<uint16_t>(multiplier), shift};
    return true;
  }
  return false;
}

bool DrawBoxShrink(const DibRowKernels& kernels, const DibPicture& picture, const DibAxis& across,
                   const DibAxis& down, const Surface& dest, DibScratch& scratch) {
  DibBox box;
  if (!MakeDibBox(WholeFactor(across), WholeFactor(down), &box)) return false;
  const int32_t pixels = across.end - across.begin;
  const size_t offset = 3 * size_t(across.srcOrigin + FirstBlock(across) * box.across);
  std::vector<const uint8_t*>& rows = scratch.sourceRows;
  rows.resize(size_t(box.down));
  // A mirrored row is drawn in source order, then laid down backwards.
  std::vector<uint8_t>& forwards = scratch.mirroredRow;
  forwards.resize(across.mirrored ? 4 * size_t(pixels) : 0);
  for (int32_t y = down.begin; y < down.end; ++y) {
    const int64_t top = down.srcOrigin + down.ScaledIndex(y) * box.down;
    for (int32_t t = 0; t < box.down; ++t) {
      rows[size_t(t)] = picture.Row(static_cast<int32_t>(top + t)) + offset;
    }
    if (y + 1 < down.end) {
      ReadAhead(picture, down.srcOrigin + down.ScaledIndex(y + 1) * box.down, box, offset, pixels);
    }
    uint8_t* out = dest.bits + size_t(y) * dest.stride + 4 * size_t(across.begin);
    if (!across.mirrored) {
      kernels.box(rows.data(), box, pixels, out);
      continue;
    }
    kernels.box(rows.data(), box, pixels, forwards.data());
    for (int32_t i = 0; i < pixels; ++i) {
      std::memcpy(out + 4 * size_t(pixels - 1 - i), &forwards[4 * size_t(i)], 4);
    }
  }
  return true;
}

}  // namespace korvane::av::drawing::soft
