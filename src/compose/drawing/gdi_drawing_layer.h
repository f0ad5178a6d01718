// Windows only: the platform's own drawing calls, each forwarded unchanged. The Windows backend
// (drawing_layer_win32.cpp) draws through them where the window is and where its own kernels
// cannot serve a request; tests and benchmarks use them to hold our kernels to the real GDI.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_GDI_DRAWING_LAYER_H
#define AVROOTVIEW_COMPOSE_DRAWING_GDI_DRAWING_LAYER_H

#include "compose/drawing/drawing_layer.h"

namespace korvane::av::drawing {

// Every operation goes straight to user32, gdi32 or kernel32. Lives as long as the module.
DrawingLayer& GdiDrawingLayer();

// The one platform call that the backend makes beyond the drawing interface's, on its own so
// that tests can record it and make it fail.
class DibSectionCalls {
 public:
  virtual ~DibSectionCalls() = default;
  virtual HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                   HANDLE section, DWORD offset) = 0;
};

// gdi32's CreateDIBSection.
DibSectionCalls& GdiDibSectionCalls();

}  // namespace korvane::av::drawing

#endif  // AVROOTVIEW_COMPOSE_DRAWING_GDI_DRAWING_LAYER_H
