/*
 * Acts as an ordinary Wayland client: it binds the compositor's globals, shows a fullscreen
 * toplevel filled with one colour from shared memory, and reads the output back through the
 * screenshooter. The listeners run only while one of its calls dispatches; they store proxies,
 * sizes and flags in members, and the call that dispatches then looks at those. Show waits for the
 * first configure before it attaches a buffer, and confirms the result with ShootUntil where it
 * can. Hide takes down the window alone, so the connection, the globals and the screenshot buffer
 * serve a later Show and last until the destructor.
 */
#include "host_wayland_window.h"

#include <sys/mman.h>

#include <algorithm>
#include <string_view>

#include "wayland_dispatch.h"
#include "wayland_shm_buffer.h"
#include "weston-screenshooter-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace korvane::av::drawing::soft::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A compositor may treat a client that leaves pings unanswered as hung.
void OnPing(void*, xdg_wm_base* shell, uint32_t serial) { xdg_wm_base_pong(shell, serial); }
const xdg_wm_base_listener kShellListener{OnPing};

void OnOutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t,
                      const char*, const char*, int32_t) {}
// `data` is the address of outputWidth_, and the height is stored in the int behind it.
// outputHeight_ must therefore stay declared directly after outputWidth_.
void OnOutputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height,
                  int32_t) {
  // An output may announce modes it isn't using; only the current one gives the size.
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  auto* const size = static_cast<int*>(data);
  size[0] = width;
  size[1] = height;
}
void OnOutputDone(void*, wl_output*) {}
void OnOutputScale(void*, wl_output*, int32_t) {}
// Bound at version 2, and xdg_wm_base at 1: the later events never come.
const wl_output_listener kOutputListener{OnOutputGeometry, OnOutputMode, OnOutputDone,
                                         OnOutputScale, nullptr, nullptr};

void OnToplevelClose(void*, xdg_toplevel*) {}

void OnShotDone(void* data, weston_screenshooter*) { *static_cast<bool*>(data) = true; }
const weston_screenshooter_listener kShooterListener{OnShotDone};

}  // namespace

HostWaylandWindow::HostWaylandWindow(const std::string& socket, COLORREF color, int scale)
    : color_(color), scale_(scale) {
  display_ = wl_display_connect(socket.c_str());
  // With display_ null the other members keep their null defaults, and the destructor returns at
  // once.
  if (display_ == nullptr) return;
  registry_ = wl_display_get_registry(display_);
  static const wl_registry_listener kListener{OnGlobal, OnGlobalRemove};
  wl_registry_add_listener(registry_, &kListener, this);
  // The globals, then the output's mode.
  wl_display_roundtrip(display_);
  // The output is bound only while the first roundtrip dispatches, so its events can be relied on
  // only after a second.
  wl_display_roundtrip(display_);
  // The screenshooter isn't required. A width of 0 means that no current mode was announced.
  if (compositor_ == nullptr || shm_ == nullptr || output_ == nullptr || shell_ == nullptr ||
      outputWidth_ == 0) {
    return;
  }
  if (shooter_ != nullptr) {
    // One buffer of the output's size, which each Shoot has filled again.
    shot_ = demo::MakeShmBuffer(shm_, outputWidth_, outputHeight_, WL_SHM_FORMAT_XRGB8888,
                                &shotPixels_);
    weston_screenshooter_add_listener(shooter_, &kShooterListener, &shotDone_);
  }
  Show();
}

HostWaylandWindow::~HostWaylandWindow() {
  if (display_ == nullptr) return;
  // The window's objects go before the globals they were made from; xdg-shell requires an
  // xdg_wm_base to outlive its surfaces.
  Hide();
  if (shot_ != nullptr) {
    wl_buffer_destroy(shot_);
    munmap(shotPixels_, static_cast<size_t>(outputWidth_) * outputHeight_ * 4);
  }
  // Disconnecting frees no proxy.
  if (shooter_ != nullptr) weston_screenshooter_destroy(shooter_);
  if (shell_ != nullptr) xdg_wm_base_destroy(shell_);
  if (output_ != nullptr) wl_output_destroy(output_);
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

// Called once per global during the constructor's roundtrips. Each is bound at no more than the
// version this code handles, since a higher one could send events its listeners have no entry for.
void HostWaylandWindow::OnGlobal(void* data, wl_registry* registry, uint32_t name,
                                 const char* interface, uint32_t version) {
  auto* const window = static_cast<HostWaylandWindow*>(data);
  const std::string_view kind(interface);
  if (kind == wl_compositor_interface.name) {
    window->compositor_ = static_cast<wl_compositor*>(
        wl_registry_bind(registry, name, &wl_compositor_interface, std::min(version, 4u)));
  } else if (kind == wl_shm_interface.name) {
    window->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (kind == wl_output_interface.name && window->output_ == nullptr) {
    window->output_ =
        static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
    // Added in the same callback as the bind, so that the mode event finds its listener. Only the
    // first output is bound; another would overwrite both proxy and size.
    wl_output_add_listener(window->output_, &kOutputListener, &window->outputWidth_);
  } else if (kind == xdg_wm_base_interface.name) {
    window->shell_ =
        static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    xdg_wm_base_add_listener(window->shell_, &kShellListener, nullptr);
  } else if (kind == weston_screenshooter_interface.name) {
    window->shooter_ = static_cast<weston_screenshooter*>(
        wl_registry_bind(registry, name, &weston_screenshooter_interface, 1));
  }
}

void HostWaylandWindow::OnToplevelConfigure(void* data, xdg_toplevel*, int32_t width,
                                            int32_t height, wl_array*) {
  auto* const window = static_cast<HostWaylandWindow*>(data);
  // A size of 0 leaves the choice to the client, so the last real size is kept. It also survives
  // Hide, so a later Show may start with it.
  if (width > 0 && height > 0) {
    window->logicalWidth_ = width;
    window->logicalHeight_ = height;
  }
}

void HostWaylandWindow::OnSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
  // xdg-shell wants the configure acknowledged before the commit that answers it. This event
  // closes a configure sequence, so the toplevel's size has already been stored.
  xdg_surface_ack_configure(surface, serial);
  static_cast<HostWaylandWindow*>(data)->configured_ = true;
}

// Returns false when a window is already up. Otherwise builds the surface and its roles, waits for
// a configure with a size, then paints and commits.
bool HostWaylandWindow::Show() {
  if (surface_ != nullptr || compositor_ == nullptr) return false;
  configured_ = false;
  surface_ = wl_compositor_create_surface(compositor_);
  xdgSurface_ = xdg_wm_base_get_xdg_surface(shell_, surface_);
  toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
  static const xdg_surface_listener kSurfaceListener{OnSurfaceConfigure};
  static const xdg_toplevel_listener kToplevelListener{OnToplevelConfigure, OnToplevelClose,
                                                       nullptr, nullptr};
  xdg_surface_add_listener(xdgSurface_, &kSurfaceListener, this);
  xdg_toplevel_add_listener(toplevel_, &kToplevelListener, this);
  xdg_toplevel_set_fullscreen(toplevel_, nullptr);
  // This commit carries no buffer: it asks for the first configure, before which attaching one is
  // a protocol error.
  wl_surface_commit(surface_);
  if (!demo::DispatchWaylandUntil(
          display_, [&] { return configured_ && logicalWidth_ > 0; },
          Clock::now() + std::chrono::seconds(5)) ||
      !configured_ || logicalWidth_ == 0) {
    return false;
  }
  // The configure gives logical units and the buffer is in pixels: 640x360 at scale 2 needs
  // 1280x720 pixels, or 3686400 bytes.
  const int width = logicalWidth_ * scale_, height = logicalHeight_ * scale_;
  bufferBytes_ = static_cast<size_t>(width) * height * 4;
  buffer_ = demo::MakeShmBuffer(shm_, width, height, WL_SHM_FORMAT_XRGB8888, &bufferPixels_);
  auto* const words = static_cast<uint32_t*>(bufferPixels_);
  // COLORREF keeps red in the low byte and XRGB8888 keeps blue there, so the outer two trade
  // places: 0x00332211 becomes 0xff112233.
  const uint32_t word = 0xff000000u | (color_ & 0xff) << 16 | (color_ & 0xff00) |
                        (color_ >> 16 & 0xff);
  for (size_t i = 0; i < bufferBytes_ / 4; ++i) words[i] = word;
  wl_surface_set_buffer_scale(surface_, scale_);
  wl_surface_attach(surface_, buffer_, 0, 0);
  // Damage is in surface coordinates, hence the logical size and not the buffer's.
  wl_surface_damage(surface_, 0, 0, logicalWidth_, logicalHeight_);
  wl_surface_commit(surface_);
  // A compositor without a screenshooter is read back by the test itself.
  if (shooter_ == nullptr) return wl_display_roundtrip(display_) >= 0;
  // Shown once the whole output has the window's colour.
  const std::vector<COLORREF> shot = ShootUntil(
      [&](const std::vector<COLORREF>& pixels) {
        // The first and last pixels, two opposite corners, stand for the whole output. The test
        // for empty must come first, as ShootUntil passes on failed shots too.
        return !pixels.empty() && pixels.front() == color_ && pixels.back() == color_;
      },
      std::chrono::seconds(5));
  return !shot.empty() && shot.front() == color_;
}

// The role objects go before the surface, in the order xdg-shell asks for. Clearing surface_ makes
// a second Hide do nothing and lets Show run again.
void HostWaylandWindow::Hide() {
  if (surface_ == nullptr) return;
  xdg_toplevel_destroy(toplevel_);
  xdg_surface_destroy(xdgSurface_);
  wl_surface_destroy(surface_);
  wl_buffer_destroy(buffer_);
  munmap(bufferPixels_, bufferBytes_);
  surface_ = nullptr;
  toplevel_ = nullptr;
  xdgSurface_ = nullptr;
  buffer_ = nullptr;
  configured_ = false;
  // Nothing here waits for an answer, so without the flush the requests could sit in the client's
  // buffer.
  wl_display_flush(display_);
}

void HostWaylandWindow::Commit() {
  if (surface_ == nullptr) return;
  wl_surface_commit(surface_);
  wl_display_flush(display_);
}

void HostWaylandWindow::Dispatch() {
  // The condition already holds and the deadline is now, so there is nothing to wait for.
  demo::DispatchWaylandUntil(display_, [] { return true; }, Clock::now());
}

std::vector<COLORREF> HostWaylandWindow::Shoot(std::chrono::milliseconds patience) {
  if (shot_ == nullptr) return {};
  // Cleared before the request, so that an earlier shot's answer isn't taken for this one's.
  shotDone_ = false;
  weston_screenshooter_shoot(shooter_, output_, shot_);
  if (!demo::DispatchWaylandUntil(display_, [&] { return shotDone_; }, Clock::now() + patience) ||
      !shotDone_) {
    return {};
  }
  // Copied out, because the next shot overwrites the shared buffer.
  std::vector<COLORREF> pixels(static_cast<size_t>(outputWidth_) * outputHeight_);
  const auto* const words = static_cast<const uint32_t*>(shotPixels_);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t word = words[i];
    // XRGB8888 to 0x00BBGGRR.
    pixels[i] = (word & 0xff) << 16 | (word & 0xff00) | (word >> 16 & 0xff);
  }
  return pixels;
}

std::vector<COLORREF> HostWaylandWindow::ShootUntil(
    const std::function<bool(const std::vector<COLORREF>&)>& wanted,
    std::chrono::milliseconds patience) {
  // The deadline is looked at only between shots, and each shot has its own default patience of 5
  // seconds. At least one is taken even with no patience, and the call can overrun by the length
  // of a shot. An empty shot ends the loop, so a missing screenshooter doesn't spin.
  const auto deadline = Clock::now() + patience;
  for (;;) {
    std::vector<COLORREF> shot = Shoot();
    if (wanted(shot) || Clock::now() >= deadline || shot.empty()) return shot;
  }
}

}  // namespace korvane::av::drawing::soft::testing
