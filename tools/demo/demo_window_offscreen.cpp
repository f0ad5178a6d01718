// Windows in memory, from the module's software drawing layer.
#include <thread>

#include "demo_window_linux.h"
#include "korvane/av/host_window.h"

namespace korvane::av::demo {
namespace {

// Owns the handle and destroys it with itself. The size is fixed at construction and there are no
// events, so it reports neither a close nor a repaint.
class OffscreenWindow final : public DemoWindow {
 public:
  OffscreenWindow(HWND handle, Size size) : handle_(handle), size_(size) {}
  ~OffscreenWindow() override { AVAPI_DestroyOffscreenWindow(handle_); }

  HWND Handle() const override { return handle_; }
  const char* Kind() const override { return "off-screen"; }
  bool Shown() const override { return false; }
  Size ClientSize() const override { return size_; }
  bool HandleEvents(std::chrono::microseconds wait) override {
    // With nothing to wake it, this sleeps the full time; in simulated time the demo loop passes
    // zero.
    std::this_thread::sleep_for(wait);
    return true;
  }
  bool TakeRepaintRequest() override { return false; }
  bool ReadPixels(std::vector<uint32_t>& pixels) const override {
    // Sized before the read, which writes straight into the vector's memory, one value a pixel.
    pixels.resize(static_cast<size_t>(size_.width) * static_cast<size_t>(size_.height));
    return AVAPI_ReadOffscreenWindow(handle_, pixels.data(), size_.width, size_.height) != 0;
  }

 private:
  HWND handle_;
  Size size_;
};

}  // namespace

std::unique_ptr<DemoWindow> OpenOffscreenWindow(Size size, std::string* error) {
  HWND handle = AVAPI_CreateOffscreenWindow(size.width, size.height);
  // Checked before the object is made, so the destructor does not meet a null handle.
  if (handle == nullptr) {
    *error = "no off-screen window of " + std::to_string(size.width) + "x" +
             std::to_string(size.height) + " could be made";
    return nullptr;
  }
  return std::make_unique<OffscreenWindow>(handle, size);
}

}  // namespace korvane::av::demo
