// HALFTONE shrinks by whole factors on both axes: every destination pixel is the mean of a
// whole block of source pixels, so it needs no weight tables and rounds once, exactly.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_BOX_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_BOX_H

#include <cstddef>
#include <cstdint>

#include "compose/drawing/soft/dib/dib_axis.h"
#include "compose/drawing/soft/dib/dib_row_math.h"
#include "compose/drawing/soft/dib/dib_picture.h"
#include "compose/drawing/soft/dib/dib_scratch.h"
#include "compose/drawing/soft/dib/dib_transfer.h"

namespace korvane::av::drawing::soft {

struct DibRowKernels;

// Fills `box` for blocks of across x down pixels; false when the block has fewer than 2 or
// more than 256 pixels, or its count has no exact 16-bit multiplier.
bool MakeDibBox(int64_t across, int64_t down, DibBox* box);

// Draws a HALFTONE transfer that shrinks both axes by whole factors, when every drawn pixel
// averages a whole block inside the visible source; false, drawing nothing, for any other.
// Its working rows live in `scratch`.
bool DrawBoxShrink(const DibRowKernels& kernels, const DibPicture& picture, const DibAxis& across,
                   const DibAxis& down, const Surface& dest, DibScratch& scratch);

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_BOX_H
