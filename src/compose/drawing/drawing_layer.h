// The drawing operations the root view uses, and nothing more.
//
// Each operation has the arguments and meaning of the Windows call of the same name. The root
// view is handed one DrawingLayer and reaches the platform only through it: the Windows backend
// forwards to user32/gdi32, the software backend draws into memory (and X11 windows), and tests
// wrap either with a recorder that logs calls and makes chosen ones fail.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_DRAWING_LAYER_H
#define AVROOTVIEW_COMPOSE_DRAWING_DRAWING_LAYER_H

#include <cstdint>

#include "compose/drawing/gdi_types.h"

namespace korvane::av::drawing {

class DrawingLayer {
 public:
  virtual ~DrawingLayer() = default;

  virtual BOOL IsWindow(HWND window) = 0;
  // Leaves the rectangle as it was when the window cannot report it.
  virtual BOOL GetClientRect(HWND window, RECT* rect) = 0;
  // Null window: a context for the whole screen. Null result: no context.
  virtual HDC GetDC(HWND window) = 0;
  virtual int ReleaseDC(HWND window, HDC dc) = 0;

  virtual HBRUSH CreateSolidBrush(COLORREF color) = 0;
  virtual HDC CreateCompatibleDC(HDC dc) = 0;
  virtual HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) = 0;
  virtual HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) = 0;
  virtual int SetStretchBltMode(HDC dc, int mode) = 0;
  virtual BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous) = 0;

  virtual int FillRect(HDC dc, const RECT* rect, HBRUSH brush) = 0;
  virtual int StretchDIBits(HDC dc, int destX, int destY, int destWidth, int destHeight, int srcX,
                            int srcY, int srcWidth, int srcHeight, const void* bits,
                            const BITMAPINFO* info, UINT usage, DWORD rop) = 0;
  virtual BOOL BitBlt(HDC dest, int destX, int destY, int width, int height, HDC src, int srcX,
                      int srcY, DWORD rop) = 0;

  // Freeing, one call per kind of object, as the platform documents it.
  virtual BOOL DeleteBrush(HBRUSH brush) = 0;
  virtual BOOL DeleteBitmap(HBITMAP bitmap) = 0;
  virtual BOOL DeleteMemoryDC(HDC dc) = 0;

  // The high-resolution counter: counts per second, and the count now.
  virtual BOOL QueryPerformanceFrequency(int64_t* frequency) = 0;
  virtual BOOL QueryPerformanceCounter(int64_t* count) = 0;
};

// The platform's own layer: Windows GDI on Windows, the software layer elsewhere. It lives as
// long as the module and is safe to use from several threads at once.
DrawingLayer& PlatformDrawingLayer();

}  // namespace korvane::av::drawing

#endif  // AVROOTVIEW_COMPOSE_DRAWING_DRAWING_LAYER_H
