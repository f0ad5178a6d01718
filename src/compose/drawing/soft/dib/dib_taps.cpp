#include "compose/drawing/soft/dib/dib_taps.h"

#include <algorithm>
#include <cstddef>

namespace korvane::av::drawing::soft {

namespace {

// Collects the footprints of an axis's positions, in order, into a DibTaps.
class TapTable {
 public:
  TapTable(const DibAxis& axis, int64_t count, bool shrinks) : axis_(axis) {
    taps_.count = static_cast<int32_t>(count);
    taps_.shrinks = shrinks;
    const size_t positions = static_cast<size_t>(axis.end - axis.begin);
    taps_.first.reserve(positions);
    taps_.weights.reserve(positions * static_cast<size_t>(count));
  }

  // The next position's weights, on `size` consecutive source pixels from `start` (relative
  // to the source origin, inside the visible source). A footprint that would run past the
  // visible source's end is moved back, so that no tap reads outside it.
  void Append(int64_t start, const uint32_t* weights, int64_t size) {
    const int64_t window = std::min(start, axis_.visibleEnd - taps_.count);
    taps_.first.push_back(static_cast<int32_t>(axis_.srcOrigin + window));
    const size_t at = taps_.weights.size();
    taps_.weights.resize(at + static_cast<size_t>(taps_.count), 0);
    for (int64_t k = 0; k < size; ++k) {
      taps_.weights[at + size_t(start - window + k)] =
          static_cast<uint16_t>(std::min<uint32_t>(weights[k], kWeightMax));
    }
  }

  DibTaps Finish() {
    const auto [low, high] = std::minmax_element(taps_.first.begin(), taps_.first.end());
    taps_.base = *low;
    taps_.span = *high - *low + taps_.count;
    taps_.identity = taps_.count == 1;
    for (size_t i = 0; i < taps_.first.size(); ++i) {
      taps_.first[i] -= taps_.base;
      taps_.identity = taps_.identity && taps_.first[i] == static_cast<int32_t>(i);
    }
    return std::move(taps_);
  }

 private:
  const DibAxis& axis_;
  DibTaps taps_;
};

int64_t FloorDiv(int64_t num, int64_t den) {
  const int64_t quotient = num / den;
  return quotient * den > num ? quotient - 1 : quotient;
}

DibTaps AreaTaps(const DibAxis& axis) {
  // Positions along the source in units of 1/destExtent pixel, so that every edge of a scaled
  // pixel is an integer: scaled pixel j covers [j * srcExtent, (j + 1) * srcExtent).
  const int64_t unit = axis.destExtent;
  struct Area {
    int64_t from, to;  // clipped to the visible source
  };
  std::vector<Area> areas;
  areas.reserve(static_cast<size_t>(axis.end - axis.begin));
  int64_t count = 1;
  for (int32_t position = axis.begin; position < axis.end; ++position) {
    const int64_t j = axis.ScaledIndex(position);
    const Area area{std::max(j * axis.srcExtent, axis.visibleBegin * unit),
                    std::min((j + 1) * axis.srcExtent, axis.visibleEnd * unit)};
    count = std::max(count, (area.to + unit - 1) / unit - area.from / unit);
    areas.push_back(area);
  }

  TapTable table(axis, count, true);
  std::vector<uint32_t> weights(static_cast<size_t>(count));
  for (const Area& area : areas) {
    const int64_t start = area.from / unit;
    const int64_t size = (area.to + unit - 1) / unit - start;
    const int64_t length = area.to - area.from;
    // Rounding the running total, not each weight, keeps the sum exact and the error of every
    // partial sum below half a step, however many pixels the area spans.
    int64_t previous = 0;
    for (int64_t k = 0; k < size; ++k) {
      const int64_t covered = std::min(area.to, (start + k + 1) * unit) - area.from;
      const int64_t total = (covered * kWeightOne + length / 2) / length;
      weights[static_cast<size_t>(k)] = static_cast<uint32_t>(total - previous);
      previous = total;
    }
    table.Append(start, weights.data(), size);
  }
  return table.Finish();
}

DibTaps BilinearTaps(const DibAxis& axis) {
  const int64_t count = std::min<int64_t>(2, axis.visibleEnd - axis.visibleBegin);
  TapTable table(axis, count, false);
  // The centre of scaled pixel j sits at source position ((2j + 1) * srcExtent - destExtent) /
  // (2 * destExtent), where source pixel k has its centre at k.
  const int64_t den = 2 * axis.destExtent;
  for (int32_t position = axis.begin; position < axis.end; ++position) {
    const int64_t num = (2 * axis.ScaledIndex(position) + 1) * axis.srcExtent - axis.destExtent;
    int64_t left = FloorDiv(num, den);
    int64_t right = (((num - left * den) * kWeightOne) + den / 2) / den;
    if (left < axis.visibleBegin) {
      left = axis.visibleBegin;
      right = 0;
    } else if (left >= axis.visibleEnd - 1) {
      left = axis.visibleEnd - 1;
      right = 0;
    }
    const uint32_t weights[2] = {static_cast<uint32_t>(kWeightOne - right),
                                 static_cast<uint32_t>(right)};
    table.Append(left, weights, right == 0 ? 1 : 2);
  }
  return table.Finish();
}

}  // namespace

DibTaps NearestTaps(const DibAxis& axis) {
  TapTable table(axis, 1, axis.srcExtent > axis.destExtent);
  const uint32_t whole = kWeightOne;
  for (int32_t position = axis.begin; position < axis.end; ++position) {
    const int64_t j = axis.ScaledIndex(position);
    // Inside the visible source: the axis keeps only positions whose centre maps onto it. An
    // unscaled axis skips the division, which costs more than the copy of a small picture.
    const int64_t k = axis.srcExtent == axis.destExtent
                          ? j
                          : (2 * j + 1) * axis.srcExtent / (2 * axis.destExtent);
    table.Append(k, &whole, 1);
  }
  return table.Finish();
}

DibTaps HalftoneTaps(const DibAxis& axis) {
  if (axis.srcExtent > axis.destExtent) return AreaTaps(axis);
  if (axis.srcExtent < axis.destExtent) return BilinearTaps(axis);
  return NearestTaps(axis);
}

}  // namespace korvane::av::drawing::soft
