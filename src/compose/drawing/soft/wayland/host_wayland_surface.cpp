// The host's functions for its own Wayland surfaces.
#include <memory>
#include <utility>

#include "compose/drawing/soft/wayland/wayland_surface.h"
#include "compose/drawing/soft/windows/window_registry.h"
#include "diagnostics/diagnostic_sink.h"
#include "entry/entry_guard.h"
#include "korvane/av/diagnostics.h"
#include "korvane/av/host_wayland_surface.h"

namespace {

using korvane::av::GuardEntry;
using korvane::av::diagnostics::ReportWithoutRoot;
using korvane::av::drawing::soft::DeviceSize;
using korvane::av::drawing::soft::FindWindow;
using korvane::av::drawing::soft::kWaylandWaitLimit;
using korvane::av::drawing::soft::WaylandClock;
using korvane::av::drawing::soft::WaylandPlacement;
using korvane::av::drawing::soft::WaylandSurface;

// Null for a window of another kind as well as for one that FindWindow does not find. The shared
// pointer keeps the surface alive while the caller uses it, even if another thread detaches it
// meanwhile.
std::shared_ptr<WaylandSurface> FindWaylandSurface(HWND window) {
  return std::dynamic_pointer_cast<WaylandSurface>(FindWindow(window));
}

// An attach that fails says why here, at the host's call, where no lock of the connection is
// held and the callback may call back into the module.
HWND AttachAndSayWhyNot(wl_display* display, wl_surface* parent,
                        const WaylandPlacement& placement) {
  int32_t width, height;
  // Attach would refuse the same arguments with a plain null. They are checked here first so that
  // the host hears which of the two happened: bad arguments, or no usable answer from the
  // compositor. The size itself is not used further.
  if (display == nullptr || parent == nullptr || !DeviceSize(placement, &width, &height)) {
    ReportWithoutRoot(korvane::av::DIAG_BAD_SURFACE,
                      "A Wayland surface was not attached: it needs the host's wl_display, its "
                      "wl_surface to sit on and a width and height of at least 1 at a scale of "
                      "at least 1 (given %d x %d at scale %d, display %s, parent %s).",
                      placement.width, placement.height, placement.scale,
                      display != nullptr ? "set" : "null", parent != nullptr ? "set" : "null");
    return nullptr;
  }
  // The deadline is one point in time, 200 ms from now, shared by whatever Attach waits for, so
  // several waits cannot add up to more.
  std::shared_ptr<WaylandSurface> surface = WaylandSurface::Attach(
      display, parent, placement, WaylandClock::now() + kWaylandWaitLimit);
  if (!surface) {
    ReportWithoutRoot(korvane::av::DIAG_COMPOSITOR_SILENT,
                      "A Wayland surface was not attached: the compositor did not answer within "
                      "%d ms, the connection has failed, or the compositor offers no "
                      "wl_compositor, wl_subcompositor and wl_shm.",
                      static_cast<int>(kWaylandWaitLimit.count()));
    return nullptr;
  }
  // The registry takes over the reference, and the handle it gives back is what the place and
  // detach calls look the surface up by.
  return korvane::av::drawing::soft::RegisterWindow(std::move(surface));
}

}  // namespace

extern "C" {

HWND AVAPI_AttachWaylandSurface(wl_display* display, wl_surface* parent, int32_t x, int32_t y,
                                int32_t width, int32_t height, int32_t scale) {
  return GuardEntry<HWND>(nullptr, [&] {
    return AttachAndSayWhyNot(display, parent, WaylandPlacement{x, y, width, height, scale});
  });
}

int32_t AVAPI_PlaceWaylandSurface(HWND window, int32_t x, int32_t y, int32_t width,
                                  int32_t height, int32_t scale) {
  return GuardEntry<int32_t>(0, [&] {
    const auto surface = FindWaylandSurface(window);
    // An unknown window, a closed surface and a placement that DeviceSize refuses all give 0. A
    // new position goes out at once, but Wayland applies it with the parent's next commit, which
    // is the host's to make.
    return surface && surface->Place(WaylandPlacement{x, y, width, height, scale}) ? 1 : 0;
  });
}

int32_t AVAPI_DetachWaylandSurface(HWND window) {
  return GuardEntry<int32_t>(0, [&] {
    // Only a Wayland surface: a window of another kind is not ours to forget here.
    if (!FindWaylandSurface(window)) return 0;
    // The lookup above settles only the kind of window; the result is the registry's own answer.
    return korvane::av::drawing::soft::UnregisterWindow(window) ? 1 : 0;
  });
}

}  // extern "C"
