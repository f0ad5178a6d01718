// The host's functions for its own X11 windows.
#include <cstdlib>
#include <memory>
#include <utility>

#include "compose/drawing/soft/windows/window_registry.h"
#include "compose/drawing/soft/x11/x11_deadline.h"
#include "compose/drawing/soft/x11/x11_window.h"
#include "diagnostics/diagnostic_sink.h"
#include "entry/entry_guard.h"
#include "korvane/av/diagnostics.h"
#include "korvane/av/host_x11_window.h"

namespace {

using korvane::av::GuardEntry;
using korvane::av::diagnostics::ReportWithoutRoot;
using korvane::av::drawing::soft::kX11RoundTripLimit;
using korvane::av::drawing::soft::X11Window;

// An attach that fails says why here, at the host's call, where no lock of the connection is
// held and the callback may call back into the module.
HWND AttachOn(const char* displayName, uint32_t windowId) {
  if (displayName != nullptr && *displayName == '\0') displayName = nullptr;
  const char* const named = displayName != nullptr ? displayName : std::getenv("DISPLAY");
  if (named == nullptr || *named == '\0') {
    ReportWithoutRoot(korvane::av::DIAG_NO_DISPLAY,
                      "X11 window 0x%x was not attached: no display name was given, and DISPLAY "
                      "is not set. Name the display that the window lives on.",
                      windowId);
    return nullptr;
  }
  std::shared_ptr<X11Window> window = X11Window::Attach(named, windowId);
  if (!window) {
    ReportWithoutRoot(korvane::av::DIAG_ATTACH_FAILED,
                      "X11 window 0x%x was not attached: no X server at display \"%s\" answered "
                      "within %d ms a round trip, or the server has no window of that id.",
                      windowId, named, static_cast<int>(kX11RoundTripLimit.count()));
    return nullptr;
  }
  return korvane::av::drawing::soft::RegisterWindow(std::move(window));
}

}  // namespace

extern "C" {

HWND AVAPI_AttachX11Window(uint32_t windowId) {
  return GuardEntry<HWND>(nullptr, [&] { return AttachOn(nullptr, windowId); });
}

HWND AVAPI_AttachX11WindowOnDisplay(const char* displayName, uint32_t windowId) {
  return GuardEntry<HWND>(nullptr, [&] { return AttachOn(displayName, windowId); });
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
