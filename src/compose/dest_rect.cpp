#include "compose/dest_rect.h"

#include <limits>

#include "korvane/av/av_interfaces.h"

namespace korvane::av {
namespace {

// Coordinates are added and subtracted as unsigned 32-bit numbers, where wrap-around is
// defined, and read back as signed at the end.
uint32_t Bits(int32_t value) { return static_cast<uint32_t>(value); }
int32_t Signed(uint32_t bits) { return static_cast<int32_t>(bits); }

// The IEEE quotient, a zero divisor included (+inf, or NaN for 0 / 0), without dividing by zero.
double Ratio(uint32_t numerator, uint32_t denominator) {
  if (denominator != 0) return static_cast<double>(numerator) / denominator;
  return numerator != 0 ? std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::quiet_NaN();
}

// `bw` × `bh` at (`bx`, `by`), everything unsigned so that sums wrap.
struct Box {
  uint32_t bx;
  uint32_t by;
  uint32_t bw;
  uint32_t bh;
};

Box BoxOf(const RECT& client, const ViewEntry& view) {
  if (view.fullscreen) {
    return {Bits(client.left), Bits(client.top), Bits(client.right) - Bits(client.left),
            Bits(client.bottom) - Bits(client.top)};
  }
  return {Bits(view.x), Bits(view.y), view.width, view.height};
}

RECT Inset(const Box& box, uint32_t mx, uint32_t my) {
  return {Signed(box.bx + mx), Signed(box.by + my), Signed(box.bx + box.bw - mx),
          Signed(box.by + box.bh - my)};
}

RECT Fit(const Box& box, uint32_t fw, uint32_t fh) {
  const double rs = Ratio(fw, fh);
  const double rb = Ratio(box.bw, box.bh);
  uint32_t mx = 0;
  uint32_t my = 0;
  // The products are taken in 64 bits: in 32 they wrap for large boxes and the picture would
  // lose its place. The comparison comes first, so neither division can meet a zero divisor,
  // and q is then below the box side it is taken from, so it fits in 32 bits.
  if (rs > rb) {
    const auto q = static_cast<uint32_t>(uint64_t{fh} * box.bw / fw);
    my = (box.bh - q) >> 1;
  } else if (rs < rb) {
    const auto q = static_cast<uint32_t>(uint64_t{fw} * box.bh / fh);
    mx = (box.bw - q) >> 1;
  }
  return Inset(box, mx, my);
}

}  // namespace

RECT ComputeDestRect(const RECT& client, const ViewEntry& view) {
  const Box box = BoxOf(client, view);
  switch (view.mode) {
    case VIEW_MODE_STRETCH:
      return Inset(box, 0, 0);
    case VIEW_MODE_FIT:
      return Fit(box, view.frameWidth, view.frameHeight);
    default:
      return {0, 0, 0, 0};
  }
}

int32_t RectWidth(const RECT& rect) { return Signed(Bits(rect.right) - Bits(rect.left)); }

int32_t RectHeight(const RECT& rect) { return Signed(Bits(rect.bottom) - Bits(rect.top)); }

}  // namespace korvane::av
