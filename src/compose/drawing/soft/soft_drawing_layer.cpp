// The software backend: our own implementation of the drawing calls, over the object table and
// the window registry.
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>

#include "compose/drawing/drawing_layer.h"
#include "compose/drawing/soft/dib/dib_scratch.h"
#include "compose/drawing/soft/dib/dib_transfer.h"
#include "compose/drawing/soft/objects/object_table.h"
#include "compose/drawing/soft/surface/surface_ops.h"
#include "compose/drawing/soft/windows/window_registry.h"
#include "entry/entry_guard.h"

namespace korvane::av::drawing {
namespace {

using soft::DrawTarget;
using av::GuardEntry;
using soft::Objects;
using soft::Surface;

constexpr int64_t kCountsPerSecond = 1000000000;

// The window behind a handle while it lives; null once it is destroyed or gone.
std::shared_ptr<soft::SoftWindow> LiveWindow(HWND window, int32_t* width, int32_t* height) {
  std::shared_ptr<soft::SoftWindow> found = soft::FindWindow(window);
  if (found && found->ClientSize(width, height)) return found;
  return nullptr;
}

// The rectangle that x, y and the extents span, corners in either order, kept within 32 bits.
RECT SpannedRect(int x, int y, int width, int height) {
  auto clamp = [](int64_t value) {
    return static_cast<LONG>(std::clamp<int64_t>(value, std::numeric_limits<LONG>::min(),
                                                 std::numeric_limits<LONG>::max()));
  };
  const int64_t x2 = int64_t{x} + width;
  const int64_t y2 = int64_t{y} + height;
  return RECT{clamp(std::min<int64_t>(x, x2)), clamp(std::min<int64_t>(y, y2)),
              clamp(std::max<int64_t>(x, x2)), clamp(std::max<int64_t>(y, y2))};
}

// Runs `draw` on the pixels of a target that is no bitmap: a window's, which then shows `area`.
// Each operation draws into a bitmap target its own way. False when the window holds the
// picture back for a display server that did not take it in time.
bool DrawIntoWindow(const DrawTarget& target, const RECT& area, const soft::DrawCall& draw) {
  return !target.window || target.window->Draw(area, draw);
}

// Every operation runs guarded (entry/entry_guard.h): one that runs out of memory gives
// the platform's failure result, and a composition above goes on past it.
class SoftDrawingLayer final : public DrawingLayer {
 public:
  BOOL IsWindow(HWND window) override {
    return GuardEntry<BOOL>(FALSE, [&] {
      int32_t width = 0, height = 0;
      return LiveWindow(window, &width, &height) ? TRUE : FALSE;
    });
  }

  BOOL GetClientRect(HWND window, RECT* rect) override {
    return GuardEntry<BOOL>(FALSE, [&] {
      int32_t width = 0, height = 0;
      if (!LiveWindow(window, &width, &height)) return FALSE;
      *rect = RECT{0, 0, width, height};
      return TRUE;
    });
  }

  HDC GetDC(HWND window) override {
    return GuardEntry<HDC>(nullptr, [&]() -> HDC {
      if (window == nullptr) return Objects().AddWindowDC(nullptr);
      int32_t width = 0, height = 0;
      auto found = LiveWindow(window, &width, &height);
      return found ? Objects().AddWindowDC(std::move(found)) : nullptr;
    });
  }

  // The context alone says what to free, as on the platform, so a window destroyed since
  // GetDC cannot strand its context.
  int ReleaseDC(HWND, HDC dc) override {
    return GuardEntry(0, [&] { return Objects().ReleaseWindowDC(dc) ? 1 : 0; });
  }

  HBRUSH CreateSolidBrush(COLORREF color) override {
    return GuardEntry<HBRUSH>(nullptr, [&] { return Objects().AddBrush(color); });
  }

  HDC CreateCompatibleDC(HDC dc) override {
    return GuardEntry<HDC>(nullptr, [&] { return Objects().AddMemoryDC(dc); });
  }

  HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) override {
    return GuardEntry<HBITMAP>(nullptr, [&]() -> HBITMAP {
      if (!Objects().IsDC(dc)) return nullptr;
      soft::PixelBuffer pixels;
      if (!pixels.Allocate(width, height)) return nullptr;
      return Objects().AddBitmap(std::move(pixels));
    });
  }

  HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) override {
    return GuardEntry<HGDIOBJ>(nullptr, [&] { return Objects().Select(dc, object); });
  }

  int SetStretchBltMode(HDC dc, int mode) override {
    return GuardEntry(0, [&] { return Objects().SetStretchMode(dc, mode); });
  }

  BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous) override {
    return GuardEntry<BOOL>(FALSE, [&] {
      return Objects().SetBrushOrigin(dc, x, y, previous) ? TRUE : FALSE;
    });
  }

  int FillRect(HDC dc, const RECT* rect, HBRUSH brush) override {
    return GuardEntry(0, [&] {
      if (rect == nullptr) return 0;
      const auto color = Objects().BrushColor(brush);
      const auto target = Objects().Target(dc);
      if (!color || !target) return 0;
      if (target->bitmap) {
        std::lock_guard<std::mutex> lock(target->bitmap->drawing);
        target->bitmap->pixels.Fill(*rect, *color);
        return 1;
      }
      DrawIntoWindow(*target, *rect,
                     [&](const Surface& surface) { FillSurface(surface, *rect, *color); });
      return 1;
    });
  }

  int StretchDIBits(HDC dc, int destX, int destY, int destWidth, int destHeight, int srcX,
                    int srcY, int srcWidth, int srcHeight, const void* bits,
                    const BITMAPINFO* info, UINT usage, DWORD rop) override {
    return GuardEntry(0, [&] {
      if (usage != DIB_RGB_COLORS || rop != SRCCOPY || bits == nullptr || info == nullptr) {
        return 0;
      }
      const auto target = Objects().Target(dc);
      if (!target) return 0;
      const int mode = target->stretchMode;
      if (target->bitmap) {
        soft::SoftBitmap& bitmap = *target->bitmap;
        std::lock_guard<std::mutex> lock(bitmap.drawing);
        RECT drawn;
        const int rows = soft::TransferDib(bitmap.pixels.ForCoveringDraw(), destX, destY,
                                           destWidth, destHeight, srcX, srcY, srcWidth, srcHeight,
                                           bits, info, mode, bitmap.scratch, &drawn);
        bitmap.pixels.Covered(drawn);
        return rows;
      }
      int rows = 0;
      DrawIntoWindow(*target, SpannedRect(destX, destY, destWidth, destHeight),
                     [&](const Surface& surface) {
                       rows = soft::TransferDib(surface, destX, destY, destWidth, destHeight,
                                                srcX, srcY, srcWidth, srcHeight, bits, info, mode);
                     });
      return rows;
    });
  }

  BOOL BitBlt(HDC dest, int destX, int destY, int width, int height, HDC src, int srcX, int srcY,
              DWORD rop) override {
    return GuardEntry<BOOL>(FALSE, [&] {
      if (rop != SRCCOPY) return FALSE;
      const auto source = Objects().Target(src);
      const auto target = Objects().Target(dest);
      // Pixels are read only from memory contexts.
      if (!source || !source->bitmap || !target) return FALSE;
      soft::SoftBitmap& from = *source->bitmap;
      if (target->bitmap) {
        // One bitmap may be both ends of the copy.
        std::unique_lock<std::mutex> fromLock(from.drawing, std::defer_lock);
        std::unique_lock<std::mutex> toLock(target->bitmap->drawing, std::defer_lock);
        if (&from == target->bitmap.get()) {
          fromLock.lock();
        } else {
          std::lock(fromLock, toLock);
        }
        soft::CopySurface(target->bitmap->pixels.AsSurface(), destX, destY, width, height,
                          from.pixels.AsSurface(), srcX, srcY);
        return TRUE;
      }
      std::lock_guard<std::mutex> lock(from.drawing);
      const Surface pixels = from.pixels.AsSurface();
      // A copy held back has not reached the window, as a platform's copy that failed has not.
      const bool sent = DrawIntoWindow(
          *target, SpannedRect(destX, destY, width, height), [&](const Surface& surface) {
            soft::CopySurface(surface, destX, destY, width, height, pixels, srcX, srcY);
          });
      return sent ? TRUE : FALSE;
    });
  }

  BOOL DeleteBrush(HBRUSH brush) override {
    return GuardEntry<BOOL>(FALSE, [&] { return Objects().DeleteBrush(brush) ? TRUE : FALSE; });
  }
  BOOL DeleteBitmap(HBITMAP bitmap) override {
    return GuardEntry<BOOL>(FALSE, [&] { return Objects().DeleteBitmap(bitmap) ? TRUE : FALSE; });
  }
  BOOL DeleteMemoryDC(HDC dc) override {
    return GuardEntry<BOOL>(FALSE, [&] { return Objects().DeleteMemoryDC(dc) ? TRUE : FALSE; });
  }

  BOOL QueryPerformanceFrequency(int64_t* frequency) override {
    *frequency = kCountsPerSecond;
    return TRUE;
  }

  BOOL QueryPerformanceCounter(int64_t* count) override {
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return FALSE;
    *count = int64_t{now.tv_sec} * kCountsPerSecond + now.tv_nsec;
    return TRUE;
  }
};

}  // namespace

DrawingLayer& PlatformDrawingLayer() {
  static SoftDrawingLayer layer;
  return layer;
}

}  // namespace korvane::av::drawing
