// The host's functions for its own Wayland surfaces.
#include <memory>
#include <utility>

#include "compose/drawing/soft/wayland/wayland_surface.h"
#include "compose/drawing/soft/windows/window_registry.h"
#include "entry/entry_guard.h"
#include "korvane/av/host_wayland_surface.h"

namespace {

using korvane::av::GuardEntry;
using korvane::av::drawing::soft::FindWindow;
using korvane::av::drawing::soft::kWaylandWaitLimit;
using korvane::av::drawing::soft::WaylandClock;
using korvane::av::drawing::soft::WaylandPlacement;
using korvane::av::drawing::soft::WaylandSurface;

std::shared_ptr<WaylandSurface> FindWaylandSurface(HWND window) {
  return std::dynamic_pointer_cast<WaylandSurface>(FindWindow(window));
}

}  // namespace

extern "C" {

HWND AVAPI_AttachWaylandSurface(wl_display* display, wl_surface* parent, int32_t x, int32_t y,
                                int32_t width, int32_t height, int32_t scale) {
  return GuardEntry<HWND>(nullptr, [&]() -> HWND {
    std::shared_ptr<WaylandSurface> surface =
        WaylandSurface::Attach(display, parent, WaylandPlacement{x, y, width, height, scale},
                               WaylandClock::now() + kWaylandWaitLimit);
    return surface ? korvane::av::drawing::soft::RegisterWindow(std::move(surface)) : nullptr;
  });
}

int32_t AVAPI_PlaceWaylandSurface(HWND window, int32_t x, int32_t y, int32_t width,
                                  int32_t height, int32_t scale) {
  return GuardEntry<int32_t>(0, [&] {
    const auto surface = FindWaylandSurface(window);
    return surface && surface->Place(WaylandPlacement{x, y, width, height, scale}) ? 1 : 0;
  });
}

int32_t AVAPI_DetachWaylandSurface(HWND window) {
  return GuardEntry<int32_t>(0, [&] {
    // Only a Wayland surface: a window of another kind is not ours to forget here.
    if (!FindWaylandSurface(window)) return 0;
    return korvane::av::drawing::soft::UnregisterWindow(window) ? 1 : 0;
  });
}

}  // extern "C"
