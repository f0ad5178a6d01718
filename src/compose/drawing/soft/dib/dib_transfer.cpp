/*
 * Turns a stretch request into two clipped axes and draws along them. HALFTONE shrinks by whole
 * factors may take the box path; the rest fetch tap tables from the scratch and run through
 * ScaleDib. The TransferDib overloads only supply the row loops or scratch and end in
 * TransferDibWith.
 */
#include "compose/drawing/soft/dib/dib_transfer.h"

#include "compose/drawing/soft/dib/dib_axis.h"
#include "compose/drawing/soft/dib/dib_box.h"
#include "compose/drawing/soft/dib/dib_picture.h"
#include "compose/drawing/soft/dib/dib_rows.h"
#include "compose/drawing/soft/dib/dib_scale.h"
#include "compose/drawing/soft/dib/dib_scratch.h"
#include "compose/drawing/soft/dib/dib_taps.h"

namespace korvane::av::drawing::soft {

int TransferDibWith(const DibRowKernels& kernels, const Surface& dest, int destX, int destY,
                    int destWidth, int destHeight, int srcX, int srcY, int srcWidth, int srcHeight,
                    const void* bits, const BITMAPINFO* info, int stretchMode,
                    DibScratch& scratch) {
  DibPicture picture;
  if (!ReadDibPicture(info, bits, &picture) || !IsUsableSurface(dest)) return 0;
  // Only a zero destination extent stops here; a negative one goes on, since it mirrors.
  if (srcWidth <= 0 || srcHeight <= 0 || destWidth == 0 || destHeight == 0) return 0;

  DibAxis across, down;
  if (!MapDibAxis(destX, destWidth, srcX, srcWidth, picture.width, dest.width, &across) ||
      !MapDibAxis(destY, destHeight, picture.SourceTop(srcY, srcHeight), srcHeight, picture.height,
                  dest.height, &down)) {
    return 0;
  }
  const bool halftone = stretchMode == HALFTONE;
  // A refusal has drawn nothing, so the tables below can still draw the whole transfer.
  if (halftone && DrawBoxShrink(kernels, picture, across, down, dest, scratch)) {
    return down.end - down.begin;
  }
  // Each axis has its own table, so building the rows leaves the `columns` reference valid for
  // ScaleDib.
  const DibTaps& columns = AxisTaps(across, halftone, scratch.columns);
  const DibTaps& rows = AxisTaps(down, halftone, scratch.rows);
  ScaleDib(kernels, picture, columns, rows, dest, across.begin, down.begin, scratch);
  // Rows after clipping: an unmirrored destination from 10 to 30 on a surface 20 high, its source
  // wholly visible, gives 10.
  return down.end - down.begin;
}

int TransferDib(const Surface& dest, int destX, int destY, int destWidth, int destHeight, int srcX,
                int srcY, int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info,
                int stretchMode, DibScratch& scratch) {
  // Relies on a list that is never empty and ends with the fastest set.
  return TransferDibWith(*AvailableRowKernels().back(), dest, destX, destY, destWidth, destHeight,
                         srcX, srcY, srcWidth, srcHeight, bits, info, stretchMode, scratch);
}

int TransferDib(const Surface& dest, int destX, int destY, int destWidth, int destHeight, int srcX,
                int srcY, int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info,
                int stretchMode) {
  // Lives for this call only, so both tap tables start unbuilt.
  DibScratch scratch;
  return TransferDib(dest, destX, destY, destWidth, destHeight, srcX, srcY, srcWidth, srcHeight,
                     bits, info, stretchMode, scratch);
}

}  // namespace korvane::av::drawing::soft
