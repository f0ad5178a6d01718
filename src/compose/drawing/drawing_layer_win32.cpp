// The Windows backend's own part: sections as back buffers, and our kernels on their pixels.
#include "compose/drawing/drawing_layer.h"

#include "compose/drawing/bgrx_section_info.h"
#include "compose/drawing/kernel_drawing_layer.h"
#include "compose/drawing/soft/dib/dib_picture.h"
#include "compose/drawing/soft/dib/dib_transfer.h"
#include "compose/drawing/soft/surface/surface_ops.h"
#include "entry/entry_guard.h"

namespace korvane::av::drawing {

HBITMAP KernelDrawingLayer::CreateCompatibleBitmap(HDC dc, int width, int height) {
  // A memory context's compatible bitmap takes the format of the bitmap it holds, which is the
  // platform's to draw on; a window's or the screen's gets our section.
  if (width > 0 && height > 0 && ::GetObjectType(dc) == OBJ_DC) {
    const BITMAPINFO info = TopDownBgrxInfo(width, height);
    void* bits = nullptr;
    HBITMAP section = sectionCalls_.CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section != nullptr && bits != nullptr) {
      const soft::Surface pixels{static_cast<uint8_t*>(bits), width, height,
                                 4 * static_cast<size_t>(width)};
      const bool kept = GuardEntry(false, [&] {
        sections_.Add(section, pixels);
        return true;
      });
      if (kept) return section;
    }
    if (section != nullptr) ::DeleteObject(section);
  }
  return platform_.CreateCompatibleBitmap(dc, width, height);
}

BOOL KernelDrawingLayer::DeleteBitmap(HBITMAP bitmap) {
  return sections_.Free(bitmap, [&] { return platform_.DeleteBitmap(bitmap); });
}

int KernelDrawingLayer::FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (FilledBySelf(dc, rect, brush)) return 1;
  return platform_.FillRect(dc, rect, brush);
}

bool KernelDrawingLayer::FilledBySelf(HDC dc, const RECT* rect, HBRUSH brush) {
  if (rect == nullptr || rect->left > rect->right || rect->top > rect->bottom) return false;
  // A solid brush of a plain colour paints the same wherever its origin lies; patterns,
  // hatches, palette entries and system colours are the platform's.
  LOGBRUSH logBrush{};
  if (::GetObjectW(brush, sizeof logBrush, &logBrush) != sizeof logBrush ||
      logBrush.lbStyle != BS_SOLID || (logBrush.lbColor >> 24) != 0) {
    return false;
  }
  const auto pixels = sections_.Pixels(dc);
  if (!pixels) return false;
  soft::FillSurface(*pixels, *rect, logBrush.lbColor);
  return true;
}

int KernelDrawingLayer::StretchDIBits(HDC dc, int destX, int destY, int destWidth,
                                      int destHeight, int srcX, int srcY, int srcWidth,
                                      int srcHeight, const void* bits, const BITMAPINFO* info,
                                      UINT usage, DWORD rop) {
  int rows = 0;
  if (TransferredBySelf(dc, destX, destY, destWidth, destHeight, srcX, srcY, srcWidth, srcHeight,
                        bits, info, usage, rop, &rows)) {
    return rows;
  }
  return platform_.StretchDIBits(dc, destX, destY, destWidth, destHeight, srcX, srcY, srcWidth,
                                 srcHeight, bits, info, usage, rop);
}

bool KernelDrawingLayer::TransferredBySelf(HDC dc, int destX, int destY, int destWidth,
                                           int destHeight, int srcX, int srcY, int srcWidth,
                                           int srcHeight, const void* bits,
                                           const BITMAPINFO* info, UINT usage, DWORD rop,
                                           int* rows) {
  if (usage != DIB_RGB_COLORS || rop != SRCCOPY || info == nullptr) return false;
  // The plain header only: the larger ones carry colour spaces that the platform may apply.
  if (info->bmiHeader.biSize != sizeof(BITMAPINFOHEADER) || info->bmiHeader.biPlanes != 1) {
    return false;
  }
  soft::DibPicture picture{};
  if (!soft::ReadDibPicture(info, bits, &picture)) return false;
  // A source rectangle inside the picture drawn into one that is not mirrored; an empty one, a
  // mirror or a source reaching past the picture keep the platform's own results.
  if (srcWidth <= 0 || srcHeight <= 0 || destWidth <= 0 || destHeight <= 0 || srcX < 0 ||
      srcY < 0 || srcWidth > picture.width - srcX || srcHeight > picture.height - srcY) {
    return false;
  }
  const bool oneToOne = destWidth == srcWidth && destHeight == srcHeight;
  // Other modes merge pixels their own ways when they scale; at 1:1 every mode copies.
  const int mode = ::GetStretchBltMode(dc);
  if (mode != HALFTONE && !oneToOne) return false;
  const auto pixels = sections_.Pixels(dc);
  if (!pixels) return false;
  // Out of memory for the working storage, the platform draws instead.
  return GuardEntry(false, [&] {
    const DibScratchPool::Lease scratch = scratch_.Take();
    *rows = soft::TransferDib(*pixels, destX, destY, destWidth, destHeight, srcX, srcY, srcWidth,
                              srcHeight, bits, info, mode, *scratch);
    return true;
  });
}

DrawingLayer& PlatformDrawingLayer() {
  static KernelDrawingLayer layer(GdiDrawingLayer(), GdiDibSectionCalls());
  return layer;
}

}  // namespace korvane::av::drawing
