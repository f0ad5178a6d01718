// A host's Wayland window for the tests, on a connection of its own: a fullscreen toplevel of
// one colour, whose compositor's output the test reads back exactly through the screenshooter.
// Its events are dispatched only inside its calls, as a host's loop would between them. It needs
// nothing of the module but its public header, so that hosts built against an installed module
// test with it too.
#ifndef AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_WAYLAND_HOST_WAYLAND_WINDOW_H
#define AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_WAYLAND_HOST_WAYLAND_WINDOW_H

#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "korvane/av/av_interfaces.h"

struct weston_screenshooter;
struct xdg_surface;
struct xdg_toplevel;
struct xdg_wm_base;

namespace korvane::av::drawing::soft::testing {

class HostWaylandWindow {
 public:
  // Connects to the compositor at `socket`, and shows a fullscreen window painted `color` at
  // buffer scale `scale`; Shown() is false when any of it failed.
  HostWaylandWindow(const std::string& socket, COLORREF color, int scale);
  ~HostWaylandWindow();
  HostWaylandWindow(const HostWaylandWindow&) = delete;
  HostWaylandWindow& operator=(const HostWaylandWindow&) = delete;

  bool Shown() const { return surface_ != nullptr && configured_; }
  wl_display* Display() const { return display_; }
  wl_surface* Surface() const { return surface_; }
  // The output's size in device pixels.
  int OutputWidth() const { return outputWidth_; }
  int OutputHeight() const { return outputHeight_; }

  // The output's pixels, rows from the top, as composed after every request sent so far; empty
  // when the compositor did not answer within `patience` or offers no screenshooter.
  std::vector<COLORREF> Shoot(std::chrono::milliseconds patience = std::chrono::seconds(5));
  // Shoots until a picture meets `wanted` or `patience` has passed; the last picture shot.
  std::vector<COLORREF> ShootUntil(const std::function<bool(const std::vector<COLORREF>&)>& wanted,
                                   std::chrono::milliseconds patience);
  // Commits the window's surface again, as a toolkit does when it redraws.
  void Commit();
  // Destroys the window's surface, as GTK does when it hides a window; Show makes a new one.
  void Hide();
  bool Show();
  // Dispatches what has come for the host, without waiting.
  void Dispatch();

 private:
  static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version);
  static void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
  static void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height,
                                  wl_array*);
  static void OnSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial);

  COLORREF color_;
  int scale_;
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_output* output_ = nullptr;
  xdg_wm_base* shell_ = nullptr;
  weston_screenshooter* shooter_ = nullptr;
  int outputWidth_ = 0;
  int outputHeight_ = 0;

  wl_surface* surface_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  wl_buffer* buffer_ = nullptr;
  size_t bufferBytes_ = 0;
  void* bufferPixels_ = nullptr;
  int logicalWidth_ = 0;
  int logicalHeight_ = 0;
  bool configured_ = false;

  wl_buffer* shot_ = nullptr;
  void* shotPixels_ = nullptr;
  bool shotDone_ = false;
};

}  // namespace korvane::av::drawing::soft::testing

#endif  // AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_WAYLAND_HOST_WAYLAND_WINDOW_H
