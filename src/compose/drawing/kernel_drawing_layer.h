// Windows only: the Windows backend. The platform keeps everything that faces the window and
// every object's handle and lifetime; the pixels of the back buffer are ours. The back buffer is
// a 32-bit top-down section, and the fills and picture transfers that land on it run the
// software layer's kernels on its bits, so that both platforms draw the same pixels at the
// same cost. Whatever the kernels cannot stand in for exactly (another kind of bitmap or brush,
// a mapped or clipped context, another stretch mode, an unusual header or rectangle) goes to
// the platform's call, as does every request when no section could be made.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_KERNEL_DRAWING_LAYER_H
#define AVROOTVIEW_COMPOSE_DRAWING_KERNEL_DRAWING_LAYER_H

#include "compose/drawing/dib_scratch_pool.h"
#include "compose/drawing/drawing_layer.h"
#include "compose/drawing/gdi_drawing_layer.h"
#include "compose/drawing/section_registry_win32.h"

namespace korvane::av::drawing {

class KernelDrawingLayer final : public DrawingLayer {
 public:
  // Reaches the platform through `platform` and `sections`, which must outlive it.
  KernelDrawingLayer(DrawingLayer& platform, DibSectionCalls& sections)
      : platform_(platform), sectionCalls_(sections) {}

  BOOL IsWindow(HWND window) override { return platform_.IsWindow(window); }
  BOOL GetClientRect(HWND window, RECT* rect) override {
    return platform_.GetClientRect(window, rect);
  }
  HDC GetDC(HWND window) override { return platform_.GetDC(window); }
  int ReleaseDC(HWND window, HDC dc) override { return platform_.ReleaseDC(window, dc); }

  HBRUSH CreateSolidBrush(COLORREF color) override { return platform_.CreateSolidBrush(color); }
  HDC CreateCompatibleDC(HDC dc) override { return platform_.CreateCompatibleDC(dc); }
  // A section for a window's or the screen's context; the platform's bitmap otherwise, or when
  // no section can be had.
  HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) override;
  HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) override {
    return platform_.SelectObject(dc, object);
  }
  int SetStretchBltMode(HDC dc, int mode) override { return platform_.SetStretchBltMode(dc, mode); }
  BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous) override {
    return platform_.SetBrushOrgEx(dc, x, y, previous);
  }

  int FillRect(HDC dc, const RECT* rect, HBRUSH brush) override;
  int StretchDIBits(HDC dc, int destX, int destY, int destWidth, int destHeight, int srcX,
                    int srcY, int srcWidth, int srcHeight, const void* bits,
                    const BITMAPINFO* info, UINT usage, DWORD rop) override;
  BOOL BitBlt(HDC dest, int destX, int destY, int width, int height, HDC src, int srcX, int srcY,
              DWORD rop) override {
    return platform_.BitBlt(dest, destX, destY, width, height, src, srcX, srcY, rop);
  }

  BOOL DeleteBrush(HBRUSH brush) override { return platform_.DeleteBrush(brush); }
  BOOL DeleteBitmap(HBITMAP bitmap) override;
  BOOL DeleteMemoryDC(HDC dc) override { return platform_.DeleteMemoryDC(dc); }

  BOOL QueryPerformanceFrequency(int64_t* frequency) override {
    return platform_.QueryPerformanceFrequency(frequency);
  }
  BOOL QueryPerformanceCounter(int64_t* count) override {
    return platform_.QueryPerformanceCounter(count);
  }

 private:
  bool FilledBySelf(HDC dc, const RECT* rect, HBRUSH brush);
  bool TransferredBySelf(HDC dc, int destX, int destY, int destWidth, int destHeight, int srcX,
                         int srcY, int srcWidth, int srcHeight, const void* bits,
                         const BITMAPINFO* info, UINT usage, DWORD rop, int* rows);

  DrawingLayer& platform_;
  DibSectionCalls& sectionCalls_;
  SectionRegistry sections_;
  DibScratchPool scratch_;
};

}  // namespace korvane::av::drawing

#endif  // AVROOTVIEW_COMPOSE_DRAWING_KERNEL_DRAWING_LAYER_H
