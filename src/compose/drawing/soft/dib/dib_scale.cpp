#include "compose/drawing/soft/dib/dib_scale.h"

#include <cstddef>
#include <vector>

#include "compose/drawing/soft/surface/row_copy.h"

namespace korvane::av::drawing::soft {

namespace {

// Where the row loops write destination row i: in place, or, for a transfer that writes more
// than the caches hold, into a staging row in the cache that then streams to its place.
class DestRows {
 public:
  DestRows(const Surface& dest, int32_t x, int32_t y, size_t rows, size_t pixels,
           std::vector<uint8_t>& staging)
      : first_(dest.bits + size_t(y) * dest.stride + 4 * size_t(x)),
        stride_(dest.stride),
        bytes_(4 * pixels),
        streaming_(bytes_ * rows >= kStreamingBytes) {
    if (streaming_) staging.resize(bytes_);
    staging_ = staging.data();
  }
  ~DestRows() {
    if (streaming_) StreamingDone();
  }
  DestRows(const DestRows&) = delete;
  DestRows& operator=(const DestRows&) = delete;

  bool Streaming() const { return streaming_; }
  uint8_t* InPlace(size_t i) const { return first_ + i * stride_; }
  uint8_t* operator[](size_t i) const { return streaming_ ? staging_ : InPlace(i); }
  // Row i has been written where operator[] said.
  void Written(size_t i) const {
    if (streaming_) CopyRowStreaming(InPlace(i), staging_, bytes_);
  }

 private:
  uint8_t* first_;
  size_t stride_;
  size_t bytes_;
  bool streaming_;
  uint8_t* staging_;
};

// The source row of each tap, from the first column any tap reads.
const uint8_t* SourceRow(const DibPicture& picture, const DibTaps& columns, int32_t row) {
  return picture.Row(row) + 3 * size_t(columns.base);
}

// One tap a row: each destination row comes straight from one source row.
void DrawPickedRows(const DibRowKernels& kernels, const DibPicture& picture, const DibTaps& columns,
                    const DibTaps& rows, const DestRows& out) {
  const int32_t pixels = static_cast<int32_t>(columns.first.size());
  for (size_t i = 0; i < rows.first.size(); ++i) {
    const uint8_t* src = SourceRow(picture, columns, rows.base + rows.first[i]);
    // A copy streams by itself where the set can, without the staging row.
    if (columns.identity && out.Streaming() && kernels.copyStreaming != nullptr) {
      kernels.copyStreaming(src, pixels, out.InPlace(i));
      continue;
    }
    if (columns.identity) {
      kernels.copy(src, pixels, out[i]);
    } else if (columns.count == 1) {
      kernels.pick(src, columns, out[i]);
    } else {
      kernels.filter8To8(src, columns, out[i]);
    }
    out.Written(i);
  }
}

// Rows that shrink: the source rows under each destination row are blended first, over the
// columns that the taps read, and the blend is then filtered across; every destination row
// costs one pass over its source rows.
void DrawBlendedRows(const DibRowKernels& kernels, const DibPicture& picture,
                     const DibTaps& columns, const DibTaps& rows, const DestRows& out,
                     DibScratch& scratch) {
  const size_t values = 3 * size_t(columns.span);
  std::vector<uint16_t>& blend = scratch.values;
  blend.resize(values + 1);
  blend[values] = 0;  // filters read one value past what they use
  std::vector<const uint8_t*>& sources = scratch.sourceRows;
  sources.resize(size_t(rows.count));
  for (size_t i = 0; i < rows.first.size(); ++i) {
    for (int32_t t = 0; t < rows.count; ++t) {
      sources[size_t(t)] = SourceRow(picture, columns, rows.base + rows.first[i] + t);
    }
    kernels.blend8To16(sources.data(), &rows.weights[i * size_t(rows.count)], rows.count, values,
                       blend.data());
    kernels.filter16To8(blend.data(), columns, out[i]);
    out.Written(i);
  }
}

// Rows that enlarge: each source row is filtered across once, into a ring of as many rows as
// a destination row has taps, and destination rows blend those.
void DrawFilteredRows(const DibRowKernels& kernels, const DibPicture& picture,
                      const DibTaps& columns, const DibTaps& rows, const DestRows& out,
                      DibScratch& scratch) {
  const size_t values = 4 * columns.first.size();
  const size_t slots = size_t(rows.count);
  std::vector<uint16_t>& ring = scratch.values;
  ring.resize(values * slots);
  std::vector<int32_t>& held = scratch.heldRows;
  held.assign(slots, -1);
  std::vector<const uint16_t*>& filtered = scratch.filteredRows;
  filtered.resize(slots);
  for (size_t i = 0; i < rows.first.size(); ++i) {
    for (size_t t = 0; t < slots; ++t) {
      const int32_t row = rows.base + rows.first[i] + static_cast<int32_t>(t);
      // Taps cover consecutive rows, so two rows of one destination row never share a slot.
      const size_t slot = size_t(row) % slots;
      uint16_t* filteredRow = &ring[slot * values];
      if (held[slot] != row) {
        kernels.filter8To16(SourceRow(picture, columns, row), columns, filteredRow);
        held[slot] = row;
      }
      filtered[t] = filteredRow;
    }
    const uint16_t* weights = &rows.weights[i * slots];
    // The next destination row blends the same two rows: both from one read of them.
    const auto twice = out.Streaming() ? kernels.blendTwice16To8Streaming
                                       : kernels.blendTwice16To8;
    if (twice != nullptr && slots == 2 && i + 1 < rows.first.size() &&
        rows.first[i + 1] == rows.first[i]) {
      twice(filtered.data(), weights, weights + slots, values, out.InPlace(i),
            out.InPlace(i + 1));
      ++i;
      continue;
    }
    if (out.Streaming() && kernels.blend16To8Streaming != nullptr) {
      kernels.blend16To8Streaming(filtered.data(), weights, rows.count, values, out.InPlace(i));
      continue;
    }
    kernels.blend16To8(filtered.data(), weights, rows.count, values, out[i]);
    out.Written(i);
  }
}

}  // namespace

void ScaleDib(const DibRowKernels& kernels, const DibPicture& picture, const DibTaps& columns,
              const DibTaps& rows, const Surface& dest, int32_t x, int32_t y,
              DibScratch& scratch) {
  const DestRows out(dest, x, y, rows.first.size(), columns.first.size(), scratch.stagingRow);
  if (rows.count == 1) {
    DrawPickedRows(kernels, picture, columns, rows, out);
  } else if (rows.shrinks) {
    DrawBlendedRows(kernels, picture, columns, rows, out, scratch);
  } else {
    DrawFilteredRows(kernels, picture, columns, rows, out, scratch);
  }
}

}  // namespace korvane::av::drawing::soft
