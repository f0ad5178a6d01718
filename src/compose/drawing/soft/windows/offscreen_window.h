// A window whose client area lives in memory: for hosts without a display, and for tests.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_WINDOWS_OFFSCREEN_WINDOW_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_WINDOWS_OFFSCREEN_WINDOW_H

#include <cstdint>
#include <memory>
#include <mutex>

#include "compose/drawing/soft/objects/pixel_buffer.h"
#include "compose/drawing/soft/windows/soft_window.h"

namespace korvane::av::drawing::soft {

class OffscreenWindow final : public SoftWindow {
 public:
  // A black client area of width x height; null when a size is negative or there is no memory.
  static std::shared_ptr<OffscreenWindow> Create(int32_t width, int32_t height);

  bool ClientSize(int32_t* width, int32_t* height) override;
  bool Draw(const RECT& area, const DrawCall& draw) override;
  void Close() override;

  // Keeps the pixels that still fit, the rest black; false, unchanged, when a size is negative,
  // there is no memory or the window is closed.
  bool Resize(int32_t width, int32_t height);
  // The top-left width x height pixels as COLORREF, rows from the top; false, with nothing
  // written, when that area is not inside the client area or the window is closed.
  bool Read(COLORREF* pixels, int32_t width, int32_t height);

 private:
  std::mutex mutex_;
  PixelBuffer pixels_;
  bool open_ = true;
};

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_WINDOWS_OFFSCREEN_WINDOW_H
