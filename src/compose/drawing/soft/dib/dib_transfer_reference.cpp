// The transfer spelled out one destination pixel at a time, in floating point, with none of
// the fast path's tables: every surface pixel asks on its own whether it is drawn and from
// which source pixels.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "compose/drawing/soft/dib/dib_picture.h"
#include "compose/drawing/soft/dib/dib_transfer.h"

namespace korvane::av::drawing::soft {

namespace {

struct Axis {
  int64_t destPos;
  int64_t destExtent;  // without its sign
  bool mirrored;
  int64_t srcOrigin;
  int64_t srcExtent;
  int64_t visibleBegin;  // relative to srcOrigin
  int64_t visibleEnd;
};

Axis MakeAxis(int destPos, int destExtent, int64_t srcOrigin, int srcExtent,
              int32_t pictureExtent) {
  return Axis{destPos,
              std::abs(int64_t{destExtent}),
              destExtent < 0,
              srcOrigin,
              srcExtent,
              std::max<int64_t>(0, -srcOrigin),
              std::min<int64_t>(srcExtent, pictureExtent - srcOrigin)};
}

// The scaled pixel that surface position p shows, or -1 when p receives nothing: p must lie
// in the destination and its centre must map inside the picture.
int64_t ScaledAt(const Axis& axis, int64_t p) {
  const int64_t j = axis.mirrored ? axis.destPos - p : p - axis.destPos;
  if (j < 0 || j >= axis.destExtent) return -1;
  // Twice the centre's source position, in units of 1/destExtent pixel.
  const int64_t centre = (2 * j + 1) * axis.srcExtent;
  if (centre < 2 * axis.visibleBegin * axis.destExtent) return -1;
  if (centre >= 2 * axis.visibleEnd * axis.destExtent) return -1;
  return j;
}

struct Tap {
  int64_t pixel;  // picture position
  double weight;
};

std::vector<Tap> Footprint(const Axis& axis, int64_t j, bool halftone) {
  const double scale = double(axis.srcExtent) / double(axis.destExtent);
  const double begin = double(axis.visibleBegin);
  const double end = double(axis.visibleEnd);
  std::vector<Tap> taps;
  if (!halftone || axis.srcExtent == axis.destExtent) {
    const int64_t k = (2 * j + 1) * axis.srcExtent / (2 * axis.destExtent);
    taps.push_back({axis.srcOrigin + k, 1.0});
  } else if (axis.srcExtent > axis.destExtent) {
    const double from = std::max(double(j) * scale, begin);
    const double to = std::min(double(j + 1) * scale, end);
    for (double k = std::floor(from); k < to; ++k) {
      const double covered = std::min(to, k + 1) - std::max(from, k);
      taps.push_back({axis.srcOrigin + int64_t(k), covered / (to - from)});
    }
  } else {
    const double centre = std::clamp((double(j) + 0.5) * scale - 0.5, begin, end - 1);
    const double k = std::floor(centre);
    taps.push_back({axis.srcOrigin + int64_t(k), 1 - (centre - k)});
    if (centre > k) taps.push_back({axis.srcOrigin + int64_t(k) + 1, centre - k});
  }
  return taps;
}

}  // namespace

int TransferDibReference(const Surface& dest, int destX, int destY, int destWidth, int destHeight,
                         int srcX, int srcY, int srcWidth, int srcHeight, const void* bits,
                         const BITMAPINFO* info, int stretchMode) {
  DibPicture picture;
  if (!ReadDibPicture(info, bits, &picture) || !IsUsableSurface(dest)) return 0;
  if (srcWidth <= 0 || srcHeight <= 0 || destWidth == 0 || destHeight == 0) return 0;
  const Axis across = MakeAxis(destX, destWidth, srcX, srcWidth, picture.width);
  const Axis down =
      MakeAxis(destY, destHeight, picture.SourceTop(srcY, srcHeight), srcHeight, picture.height);
  // Also keeps the products below from overflowing for a source far outside the picture.
  if (across.visibleBegin >= across.visibleEnd || down.visibleBegin >= down.visibleEnd) return 0;
  const bool halftone = stretchMode == HALFTONE;

  int drawnRows = 0;
  for (int32_t y = 0; y < dest.height; ++y) {
    const int64_t row = ScaledAt(down, y);
    if (row < 0) continue;
    bool drawn = false;
    for (int32_t x = 0; x < dest.width; ++x) {
      const int64_t column = ScaledAt(across, x);
      if (column < 0) continue;
      double sums[3] = {0, 0, 0};
      for (const Tap& v : Footprint(down, row, halftone)) {
        const uint8_t* line = picture.Row(static_cast<int32_t>(v.pixel));
        for (const Tap& h : Footprint(across, column, halftone)) {
          for (int c = 0; c < 3; ++c) sums[c] += v.weight * h.weight * line[3 * h.pixel + c];
        }
      }
      uint8_t* out = dest.bits + size_t(y) * dest.stride + 4 * size_t(x);
      for (int c = 0; c < 3; ++c) {
        out[c] = static_cast<uint8_t>(std::min(255.0, std::floor(sums[c] + 0.5)));
      }
      out[3] = 0;
      drawn = true;
    }
    drawnRows += drawn;
  }
  return drawnRows;
}

}  // namespace korvane::av::drawing::soft
