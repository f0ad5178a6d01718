// The row loops of a scaled transfer, as a table so that each machine runs the fastest set it
// has and tests can run every set. All sets give the same bytes: they add the same integer
// products and round once a pass.
//
// Pixels are 3 interleaved channels (blue, green, red) on the source side and 4 (the fourth
// byte 0) on the destination side. Between the two passes of a filtered transfer a row holds
// uint16_t values with kRowFractionBits fraction bits, which keeps the rounding of the first
// pass out of the result; such a row must be readable for one value past the last one a
// filter reads.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_ROWS_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_ROWS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "compose/drawing/soft/dib/dib_row_math.h"
#include "compose/drawing/soft/dib/dib_taps.h"

namespace korvane::av::drawing::soft {

struct DibRowKernels {
  const char* name;
  // Copies `pixels` pixels from a 3-byte row to a 4-byte row.
  void (*copy)(const uint8_t* src, int32_t pixels, uint8_t* dest);
  // The same with stores that bypass the caches (surface/row_copy.h), for a transfer that writes
  // more than they hold; StreamingDone() follows its last row. Null for a set without them, whose
  // rows then pass through a staging row.
  void (*copyStreaming)(const uint8_t* src, int32_t pixels, uint8_t* dest);
  // Destination pixel i takes source pixel columns.first[i]; `src` points at columns.base.
  void (*pick)(const uint8_t* src, const DibTaps& columns, uint8_t* dest);
  // Destination pixel i is the weighted sum of the columns.count source pixels from
  // columns.first[i]; `src` points at columns.base. 8 and 16 name whole values and the
  // intermediate row format.
  void (*filter8To8)(const uint8_t* src, const DibTaps& columns, uint8_t* dest);
  void (*filter8To16)(const uint8_t* src, const DibTaps& columns, uint16_t* dest);
  void (*filter16To8)(const uint16_t* src, const DibTaps& columns, uint8_t* dest);
  // Value i of `dest` is the weighted sum of value i of the `count` rows: a vertical pass,
  // blind to channels.
  void (*blend8To16)(const uint8_t* const* rows, const uint16_t* weights, int32_t count,
                     size_t values, uint16_t* dest);
  void (*blend16To8)(const uint16_t* const* rows, const uint16_t* weights, int32_t count,
                     size_t values, uint8_t* dest);
  // Those of the above that write destination rows, with stores that bypass the caches as
  // copyStreaming's do; null for a set without them.
  void (*blend16To8Streaming)(const uint16_t* const* rows, const uint16_t* weights,
                              int32_t count, size_t values, uint8_t* dest);
  // Two destination rows of the same two rows, as two blend16To8 calls with weights `first`
  // and `second` into `destFirst` and `destSecond` would write them; each value is read once
  // for both. An enlargement of 2:1 or more has such neighbours. Null for a set without it,
  // and the Streaming one for a set without streaming stores.
  void (*blendTwice16To8)(const uint16_t* const* rows, const uint16_t* first,
                          const uint16_t* second, size_t values, uint8_t* destFirst,
                          uint8_t* destSecond);
  void (*blendTwice16To8Streaming)(const uint16_t* const* rows, const uint16_t* first,
                                   const uint16_t* second, size_t values, uint8_t* destFirst,
                                   uint8_t* destSecond);
  // Destination pixel i of `pixels` is BoxPixel(rows, box, i): `rows` holds box.down rows.
  void (*box)(const uint8_t* const* rows, const DibBox& box, int32_t pixels, uint8_t* dest);
  // Lays out columns.plan for this set's filters, once a table; null for a set whose filters
  // read the tables as they are.
  void (*plan)(DibTaps& columns);
};

// A set whose filters and blends are the instances of Rows::Filter and Rows::Blend, two
// templates over the In and Out value types, and whose block means are Rows::Box.
template <typename Rows>
DibRowKernels MakeRowKernels(const char* name, decltype(DibRowKernels::copy) copy,
                             decltype(DibRowKernels::pick) pick) {
  return {name,
          copy,
          nullptr,
          pick,
          Rows::template Filter<uint8_t, uint8_t>,
          Rows::template Filter<uint8_t, uint16_t>,
          Rows::template Filter<uint16_t, uint8_t>,
          Rows::template Blend<uint8_t, uint16_t>,
          Rows::template Blend<uint16_t, uint8_t>,
          nullptr,
          nullptr,
          nullptr,
          Rows::Box,
          nullptr};
}

// Plain C++: runs everywhere.
const DibRowKernels& PortableRowKernels();

// The sets that this processor can run, the portable one first and the fastest last.
const std::vector<const DibRowKernels*>& AvailableRowKernels();

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_ROWS_H
