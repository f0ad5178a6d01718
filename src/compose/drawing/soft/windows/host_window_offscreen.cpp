// The host's functions for off-screen windows.
#include <memory>

#include "compose/drawing/soft/windows/offscreen_window.h"
#include "compose/drawing/soft/windows/window_registry.h"
#include "korvane/av/host_window.h"
#include "entry/entry_guard.h"

namespace {

using korvane::av::GuardEntry;
using korvane::av::drawing::soft::FindWindow;
using korvane::av::drawing::soft::OffscreenWindow;

// Null for an unknown handle and for a window of another kind alike, so callers need a single
// check. The shared pointer keeps the window alive through the call even if another thread
// destroys it meanwhile.
std::shared_ptr<OffscreenWindow> FindOffscreenWindow(HWND window) {
  return std::dynamic_pointer_cast<OffscreenWindow>(FindWindow(window));
}

}  // namespace

extern "C" {

HWND AVAPI_CreateOffscreenWindow(int32_t width, int32_t height) {
  return GuardEntry<HWND>(nullptr, [&]() -> HWND {
    auto window = OffscreenWindow::Create(width, height);
    // When Create fails nothing is registered, and the host gets a null handle.
    return window ? korvane::av::drawing::soft::RegisterWindow(std::move(window)) : nullptr;
  });
}

int32_t AVAPI_ResizeOffscreenWindow(HWND window, int32_t width, int32_t height) {
  return GuardEntry<int32_t>(0, [&] {
    const auto offscreen = FindOffscreenWindow(window);
    return offscreen && offscreen->Resize(width, height) ? 1 : 0;
  });
}

int32_t AVAPI_ReadOffscreenWindow(HWND window, COLORREF* pixels, int32_t width, int32_t height) {
  return GuardEntry<int32_t>(0, [&] {
    const auto offscreen = FindOffscreenWindow(window);
    // A window destroyed since the lookup is still in memory but closed, so Read returns false and
    // the host gets 0.
    return offscreen && offscreen->Read(pixels, width, height) ? 1 : 0;
  });
}

int32_t AVAPI_DestroyOffscreenWindow(HWND window) {
  return GuardEntry<int32_t>(0, [&] {
    // Only an off-screen window: a window of another kind belongs to whoever attached it.
    if (!FindOffscreenWindow(window)) return 0;
    // Two threads may both pass the lookup above; just the one that removes the entry gets 1.
    return korvane::av::drawing::soft::UnregisterWindow(window) ? 1 : 0;
  });
}

}  // extern "C"
