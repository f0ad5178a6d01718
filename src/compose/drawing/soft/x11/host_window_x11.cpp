// The host's functions for its own X11 windows.
#include <memory>
#include <utility>

#include "compose/drawing/soft/windows/window_registry.h"
#include "compose/drawing/soft/x11/x11_window.h"
#include "korvane/av/host_x11_window.h"
#include "entry/entry_guard.h"

namespace {

using korvane::av::GuardEntry;
using korvane::av::drawing::soft::X11Window;

}  // namespace

extern "C" {

HWND AVAPI_AttachX11Window(uint32_t windowId) {
  return GuardEntry<HWND>(nullptr, [&]() -> HWND {
    std::shared_ptr<X11Window> window = X11Window::Attach(nullptr, windowId);
    return window ? korvane::av::drawing::soft::RegisterWindow(std::move(window)) : nullptr;
  });
}

int32_t AVAPI_DetachX11Window(HWND window) {
  return GuardEntry<int32_t>(0, [&] {
    // Only an X11 window: a window of another kind is not ours to forget here.
    if (!std::dynamic_pointer_cast<X11Window>(korvane::av::drawing::soft::FindWindow(window))) {
      return 0;
    }
    return korvane::av::drawing::soft::UnregisterWindow(window) ? 1 : 0;
  });
}

}  // extern "C"
