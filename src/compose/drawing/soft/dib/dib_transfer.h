// The software layer's StretchDIBits: a 24-bit device-independent picture, scaled from a source
// rectangle into a destination rectangle of a 32-bit BGRX surface.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_TRANSFER_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_TRANSFER_H

#include <cstddef>
#include <cstdint>

#include "compose/drawing/gdi_types.h"
#include "compose/drawing/soft/surface/surface.h"

namespace korvane::av::drawing::soft {

// Draws the source rectangle (srcX, srcY, srcWidth, srcHeight) of the picture that `info` and
// `bits` describe into the destination rectangle of `dest`, with the platform's rules: source
// rows start on 4-byte boundaries; a positive biHeight means the rows are stored bottom-up;
// negative destination extents mirror; a zero or negative source extent, or a zero destination
// extent, draws nothing; everything is clipped to the surface, and only pixels that land inside
// it cost time. `stretchMode` HALFTONE averages areas when shrinking and interpolates
// bilinearly when enlarging; other modes take the nearest pixel. Returns the number of
// destination rows drawn, 0 when nothing was drawn or the picture is not one it draws (only
// 24-bit BI_RGB is).
int TransferDib(const Surface& dest, int destX, int destY, int destWidth, int destHeight,
                int srcX, int srcY, int srcWidth, int srcHeight, const void* bits,
                const BITMAPINFO* info, int stretchMode);

struct DibScratch;

// The same, with working storage kept by the caller (dib_scratch.h): transfers that come
// again with the same sizes allocate nothing.
int TransferDib(const Surface& dest, int destX, int destY, int destWidth, int destHeight,
                int srcX, int srcY, int srcWidth, int srcHeight, const void* bits,
                const BITMAPINFO* info, int stretchMode, DibScratch& scratch);

struct DibRowKernels;

// TransferDib with a chosen set of row loops (dib_rows.h); TransferDib itself takes the fastest
// set that the processor runs. All sets draw the same bytes.
int TransferDibWith(const DibRowKernels& kernels, const Surface& dest, int destX, int destY,
                    int destWidth, int destHeight, int srcX, int srcY, int srcWidth, int srcHeight,
                    const void* bits, const BITMAPINFO* info, int stretchMode,
                    DibScratch& scratch);

// The same, one destination pixel at a time with no shortcut: the plain reference that tests
// hold the fast paths to.
int TransferDibReference(const Surface& dest, int destX, int destY, int destWidth,
                         int destHeight, int srcX, int srcY, int srcWidth, int srcHeight,
                         const void* bits, const BITMAPINFO* info, int stretchMode);

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_DIB_DIB_TRANSFER_H
