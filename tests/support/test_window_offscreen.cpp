/*
 * Backs the test window with the module's off-screen window calls, turning a failed create, resize
 * or read into a std::runtime_error. The alive_ flag lets an explicit Destroy be followed by the
 * destructor without releasing the window twice.
 */
#include <stdexcept>

#include "korvane/av/host_window.h"
#include "support/test_window.h"

namespace korvane::av::testing {

TestWindow::TestWindow(int width, int height)
    : window_(AVAPI_CreateOffscreenWindow(width, height)), width_(width), height_(height) {
  if (window_ == nullptr) throw std::runtime_error("no off-screen window");
  alive_ = true;
}

TestWindow::~TestWindow() { Destroy(); }

void TestWindow::Resize(int width, int height) {
  if (!AVAPI_ResizeOffscreenWindow(window_, width, height)) {
    throw std::runtime_error("off-screen window resize failed");
  }
  // Updated only once the resize has succeeded, because ReadPixels sizes its buffer from these
  // two.
  width_ = width;
  height_ = height;
}

void TestWindow::Destroy() {
  if (!alive_) return;
  AVAPI_DestroyOffscreenWindow(window_);
  alive_ = false;
}

std::vector<COLORREF> TestWindow::ReadPixels() const {
  std::vector<COLORREF> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  if (!AVAPI_ReadOffscreenWindow(window_, pixels.data(), width_, height_)) {
    throw std::runtime_error("off-screen window read-back failed");
  }
  return pixels;
}

}  // namespace korvane::av::testing
