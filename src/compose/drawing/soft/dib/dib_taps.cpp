#include "compose/drawing/soft/dib/dib_taps.h"

#include <algorithm>
#include <cstddef>

namespace korvane::av::drawing::soft {

namespace {

// Collects the footprints of an axis's positions, in order, into a DibTaps, reusing the
// storage that the DibTaps already holds.
class TapTable {
 public:
  TapTable(const DibAxis& axis, int64_t count, bool shrinks, DibTaps* taps)
      : axis_(axis), taps_(*taps) {
    taps_.count = static_cast<int32_t>(count);
    taps_.shrinks = shrinks;
    const size_t positions = static_cast<size_t>(axis.end - axis.begin);
    taps_.first.clear();
    taps_.weights.clear();
    taps_.first.reserve(positions);
    taps_.weights.reserve(positions * static_cast<size_t>(count));
  }

  // The next position's weights, weight(k) for k from 0, on `size` consecutive source pixels
  // from `start` (relative to the source origin, inside the visible source). A footprint that
  // would run past the visible source's end is moved back, so that no tap reads outside it.
  template <typename Weight>
  void Append(int64_t start, int64_t size, Weight weight) {
    const int64_t window = std::min(start, axis_.visibleEnd - taps_.count);
    taps_.first.push_back(static_cast<int32_t>(axis_.srcOrigin + window));
    const size_t at = taps_.weights.size();
    taps_.weights.resize(at + static_cast<size_t>(taps_.count), 0);
    for (int64_t k = 0; k < size; ++k) {
      taps_.weights[at + size_t(start - window + k)] =
          static_cast<uint16_t>(std::min<uint32_t>(weight(k), kWeightMax));
    }
  }

  void Finish() {
    const auto [low, high] = std::minmax_element(taps_.first.begin(), taps_.first.end());
    taps_.base = *low;
    taps_.span = *high - *low + taps_.count;
    taps_.identity = taps_.count == 1;
    for (size_t i = 0; i < taps_.first.size(); ++i) {
      taps_.first[i] -= taps_.base;
      taps_.identity = taps_.identity && taps_.first[i] == static_cast<int32_t>(i);
    }
  }

 private:
  const DibAxis& axis_;
  DibTaps& taps_;
};

int64_t FloorDiv(int64_t num, int64_t den) {
  const int64_t quotient = num / den;
  return quotient * den > num ? quotient - 1 : quotient;
}

// Positions along the source in units of 1/destExtent pixel, so that every edge of a scaled
// pixel is an integer: scaled pixel j covers [j * srcExtent, (j + 1) * srcExtent).
struct Area {
  int64_t from, to;  // clipped to the visible source
};

Area AreaAt(const DibAxis& axis, int32_t position) {
  const int64_t unit = axis.destExtent;
  const int64_t j = axis.ScaledIndex(position);
  return Area{std::max(j * axis.srcExtent, axis.visibleBegin * unit),
              std::min((j + 1) * axis.srcExtent, axis.visibleEnd * unit)};
}

void AreaTaps(const DibAxis& axis, DibTaps* taps) {
  const int64_t unit = axis.destExtent;
  int64_t count = 1;
  for (int32_t position = axis.begin; position < axis.end; ++position) {
    const Area area = AreaAt(axis, position);
    count = std::max(count, (area.to + unit - 1) / unit - area.from / unit);
  }

  TapTable table(axis, count, true, taps);
  for (int32_t position = axis.begin; position < axis.end; ++position) {
    const Area area = AreaAt(axis, position);
    const int64_t start = area.from / unit;
    const int64_t size = (area.to + unit - 1) / unit - start;
    const int64_t length = area.to - area.from;
    // Rounding the running total, not each weight, keeps the sum exact and the error of every
    // partial sum below half a step, however many pixels the area spans. Append asks for the
    // weights in order.
    int64_t previous = 0;
    table.Append(start, size, [&](int64_t k) {
      const int64_t covered = std::min(area.to, (start + k + 1) * unit) - area.from;
      const int64_t total = (covered * kWeightOne + length / 2) / length;
      const auto weight = static_cast<uint32_t>(total - previous);
      previous = total;
      return weight;
    });
  }
  table.Finish();
}

void BilinearTaps(const DibAxis& axis, DibTaps* taps) {
  const int64_t count = std::min<int64_t>(2, axis.visibleEnd - axis.visibleBegin);
  TapTable table(axis, count, false, taps);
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
    table.Append(left, right == 0 ? 1 : 2, [&](int64_t k) { return weights[k]; });
  }
  table.Finish();
}

}  // namespace

void NearestTaps(const DibAxis& axis, DibTaps* taps) {
  TapTable table(axis, 1, axis.srcExtent > axis.destExtent, taps);
  for (int32_t position = axis.begin; position < axis.end; ++position) {
    const int64_t j = axis.ScaledIndex(position);
    // Inside the visible source: the axis keeps only positions whose centre maps onto it. An
    // unscaled axis skips the division, which costs more than the copy of a small picture.
    const int64_t k = axis.srcExtent == axis.destExtent
                          ? j
                          : (2 * j + 1) * axis.srcExtent / (2 * axis.destExtent);
    table.Append(k, 1, [](int64_t) { return kWeightOne; });
  }
  table.Finish();
}

void HalftoneTaps(const DibAxis& axis, DibTaps* taps) {
  if (axis.srcExtent > axis.destExtent) return AreaTaps(axis, taps);
  if (axis.srcExtent < axis.destExtent) return BilinearTaps(axis, taps);
  NearestTaps(axis, taps);
}

}  // namespace korvane::av::drawing::soft
