// Draws a picture into a surface along two tap tables: the row loop of a transfer.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_SCALE_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_SCALE_H

#include <cstdint>

#include "compose/drawing/soft/dib/dib_picture.h"
#include "compose/drawing/soft/dib/dib_rows.h"
#include "compose/drawing/soft/dib/dib_scratch.h"
#include "compose/drawing/soft/dib/dib_taps.h"
#include "compose/drawing/soft/dib/dib_transfer.h"

namespace korvane::av::drawing::soft {

// Writes the pixels that `columns` and `rows` describe into the block of `dest` whose top left
// is (x, y) and whose size is the tables' position counts, with the given row loops; the
// tables' taps must lie inside `picture`. Its working rows live in `scratch`, whose tap tables
// may be `columns` and `rows` themselves.
void ScaleDib(const DibRowKernels& kernels, const DibPicture& picture, const DibTaps& columns,
              const DibTaps& rows, const Surface& dest, int32_t x, int32_t y,
              DibScratch& scratch);

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_SCALE_H
