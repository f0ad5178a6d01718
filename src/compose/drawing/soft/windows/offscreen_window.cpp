/*
 * Keeps a window's client area in memory: drawing writes straight into the pixel buffer and
 * reading converts it to COLORREF. One mutex guards the buffer and the open flag, so draws,
 * resizes and reads take turns. Closing is final and drops the pixels, so the flag is checked
 * before they are used.
 */
#include "compose/drawing/soft/windows/offscreen_window.h"

#include <utility>

#include "compose/drawing/soft/surface/surface_ops.h"

namespace korvane::av::drawing::soft {

std::shared_ptr<OffscreenWindow> OffscreenWindow::Create(int32_t width, int32_t height) {
  auto window = std::make_shared<OffscreenWindow>();
  if (!window->pixels_.Allocate(width, height)) return nullptr;
  return window;
}

bool OffscreenWindow::ClientSize(int32_t* width, int32_t* height) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!open_) return false;
  *width = pixels_.Width();
  *height = pixels_.Height();
  return true;
}

bool OffscreenWindow::Draw(const RECT&, const DrawCall& draw) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Runs under the mutex, which is not recursive: the callback must not call this window's
  // methods.
  if (open_) draw(pixels_.AsSurface());
  return true;
}

void OffscreenWindow::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  open_ = false;
  pixels_ = PixelBuffer();
}

bool OffscreenWindow::Resize(int32_t width, int32_t height) {
  PixelBuffer resized;
  // Allocated before locking, so a failure leaves the old pixels and no draw waits for the
  // allocation.
  if (!resized.Allocate(width, height)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!open_) return false;
  CopySurface(resized.AsSurface(), 0, 0, width, height, pixels_.AsSurface(), 0, 0);
  pixels_ = std::move(resized);
  return true;
}

bool OffscreenWindow::Read(COLORREF* pixels, int32_t width, int32_t height) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!open_ || width < 0 || height < 0 || width > pixels_.Width() ||
      height > pixels_.Height()) {
    return false;
  }
  const Surface surface = pixels_.AsSurface();
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = surface.bits + static_cast<size_t>(y) * surface.stride;
    // Output rows are packed by width, not stride: in a 2 x 2 read, pixel (1, 1) lands at index 3.
    COLORREF* out = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* bgrx = row + static_cast<size_t>(x) * 4;
      out[x] = RGB(bgrx[2], bgrx[1], bgrx[0]);
    }
  }
  return true;
}

}  // namespace korvane::av::drawing::soft
