// The platform's calls, forwarded unchanged to user32/gdi32/kernel32.
#include "compose/drawing/gdi_drawing_layer.h"

namespace korvane::av::drawing {
namespace {

// Holds no state: an override passes its arguments to the global function and hands the result
// back, so failures reach the caller as the platform reports them. The leading :: matters, because
// an unqualified GetDC inside GetDC would find the member itself and recurse without end.
class GdiLayer final : public DrawingLayer {
 public:
  BOOL IsWindow(HWND window) override { return ::IsWindow(window); }
  BOOL GetClientRect(HWND window, RECT* rect) override { return ::GetClientRect(window, rect); }
  HDC GetDC(HWND window) override { return ::GetDC(window); }
  int ReleaseDC(HWND window, HDC dc) override { return ::ReleaseDC(window, dc); }

  HBRUSH CreateSolidBrush(COLORREF color) override { return ::CreateSolidBrush(color); }
  HDC CreateCompatibleDC(HDC dc) override { return ::CreateCompatibleDC(dc); }
  HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) override {
    return ::CreateCompatibleBitmap(dc, width, height);
  }
  // Returns the object that was selected before; a caller keeps it to select it back before
  // deleting its own.
  HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) override { return ::SelectObject(dc, object); }
  int SetStretchBltMode(HDC dc, int mode) override { return ::SetStretchBltMode(dc, mode); }
  BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous) override {
    return ::SetBrushOrgEx(dc, x, y, previous);
  }

  int FillRect(HDC dc, const RECT* rect, HBRUSH brush) override {
    return ::FillRect(dc, rect, brush);
  }
  int StretchDIBits(HDC dc, int destX, int destY, int destWidth, int destHeight, int srcX,
                    int srcY, int srcWidth, int srcHeight, const void* bits,
                    const BITMAPINFO* info, UINT usage, DWORD rop) override {
    return ::StretchDIBits(dc, destX, destY, destWidth, destHeight, srcX, srcY, srcWidth,
                           srcHeight, bits, info, usage, rop);
  }
  BOOL BitBlt(HDC dest, int destX, int destY, int width, int height, HDC src, int srcX, int srcY,
              DWORD rop) override {
    return ::BitBlt(dest, destX, destY, width, height, src, srcX, srcY, rop);
  }

  // Brushes and bitmaps share DeleteObject. Either must be selected out of its context before it
  // is deleted.
  BOOL DeleteBrush(HBRUSH brush) override { return ::DeleteObject(brush); }
  BOOL DeleteBitmap(HBITMAP bitmap) override { return ::DeleteObject(bitmap); }
  // DeleteObject happens to accept a memory context too, but DeleteDC is the documented call.
  BOOL DeleteMemoryDC(HDC dc) override { return ::DeleteDC(dc); }

  BOOL QueryPerformanceFrequency(int64_t* frequency) override {
    LARGE_INTEGER value;
    // Seeded from the caller's value, so that a call that fails without writing leaves *frequency
    // as it was instead of copying back an indeterminate one. The caller must therefore pass a
    // readable, initialised variable.
    value.QuadPart = *frequency;
    const BOOL ok = ::QueryPerformanceFrequency(&value);
    *frequency = value.QuadPart;
    return ok;
  }
  BOOL QueryPerformanceCounter(int64_t* count) override {
    LARGE_INTEGER value;
    // Seeded for the same reason as the frequency above.
    value.QuadPart = *count;
    const BOOL ok = ::QueryPerformanceCounter(&value);
    *count = value.QuadPart;
    return ok;
  }
};

class GdiSections final : public DibSectionCalls {
 public:
  HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                           HANDLE section, DWORD offset) override {
    // With a null section the platform allocates the pixels, and the address stored in *bits is
    // valid only until the bitmap is deleted.
    return ::CreateDIBSection(dc, info, usage, bits, section, offset);
  }
};

}  // namespace

DrawingLayer& GdiDrawingLayer() {
  // Built on the first call, which C++ makes safe across threads; later calls return the same
  // object.
  static GdiLayer layer;
  return layer;
}

DibSectionCalls& GdiDibSectionCalls() {
  static GdiSections calls;
  return calls;
}

}  // namespace korvane::av::drawing
