// A window of the demo's own on a Wayland compositor: an xdg-shell toplevel whose surface the
// module makes its subsurface in, over the whole of it.
#include <wayland-client.h>

#include <chrono>
#include <string_view>
#include <utility>

#include "demo_window_linux.h"
#include "korvane/av/host_wayland_surface.h"
#include "wayland_dispatch.h"
#include "wayland_shm_buffer.h"
#include "xdg-shell-client-protocol.h"

namespace korvane::av::demo {
namespace {

constexpr char kTitle[] = "avrootview demo";
// One deadline for the first configure and the attach together, not five seconds for each.
constexpr std::chrono::seconds kPatience{5};

// Owns the connection from construction on, even when Show fails halfway. The listeners mostly
// record what the compositor said in the fields, and Show and HandleEvents act on it after
// dispatching. They hold this object's address as their data, so it must stay where it is while
// the connection lives.
class WaylandWindow final : public DemoWindow {
 public:
  WaylandWindow(wl_display* display, Size size) : display_(display), size_(size) {}
  ~WaylandWindow() override;

  // Binds what it needs, shows the toplevel and hands its surface to the module.
  bool Show(std::string* error);

  HWND Handle() const override { return handle_; }
  const char* Kind() const override { return "Wayland"; }
  bool Shown() const override { return true; }
  Size ClientSize() const override { return size_; }
  bool HandleEvents(std::chrono::microseconds wait) override;
  bool TakeRepaintRequest() override { return std::exchange(repaint_, false); }
  // A compositor's pictures are not for its clients to read.
  bool ReadPixels(std::vector<uint32_t>&) const override { return false; }

 private:
  static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version);
  static void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
  // A client that leaves pings unanswered may be treated as hung.
  static void OnPing(void*, xdg_wm_base* shell, uint32_t serial) { xdg_wm_base_pong(shell, serial); }
  static void OnConfigure(void* data, xdg_surface* surface, uint32_t serial);
  static void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height,
                                  wl_array*);
  static void OnClose(void* data, xdg_toplevel*) { static_cast<WaylandWindow*>(data)->closed_ = true; }

  // Gives the toplevel a black buffer of the current size, under the module's picture.
  bool Repaint();

  wl_display* display_;
  Size size_;
  // The size last proposed by a toplevel configure; it takes effect only in OnConfigure.
  Size configured_{0, 0};
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  xdg_wm_base* shell_ = nullptr;
  wl_surface* surface_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  wl_buffer* buffer_ = nullptr;
  HWND handle_ = nullptr;
  bool configuredOnce_ = false;
  // Set by OnConfigure and cleared by HandleEvents, which then raises repaint_ for the demo loop
  // to collect.
  bool resized_ = false;
  bool closed_ = false;
  bool repaint_ = false;
};

WaylandWindow::~WaylandWindow() {
  // Before the surface and the connection go, as the module asks.
  if (handle_ != nullptr) AVAPI_DetachWaylandSurface(handle_);
  // xdg-shell wants the roles taken down from the inside out: toplevel, then xdg_surface, then the
  // wl_surface, and the shell after its surfaces. The connection goes last because the destroy
  // calls need it.
  if (toplevel_ != nullptr) xdg_toplevel_destroy(toplevel_);
  if (xdgSurface_ != nullptr) xdg_surface_destroy(xdgSurface_);
  if (surface_ != nullptr) wl_surface_destroy(surface_);
  if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
  if (shell_ != nullptr) xdg_wm_base_destroy(shell_);
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

void WaylandWindow::OnGlobal(void* data, wl_registry* registry, uint32_t name,
                             const char* interface, uint32_t version) {
  auto* const window = static_cast<WaylandWindow*>(data);
  const std::string_view kind(interface);
  // Binding above the version on offer is a protocol error, so an older compositor leaves
  // compositor_ null and Show fails.
  if (kind == wl_compositor_interface.name && version >= 3) {
    window->compositor_ = static_cast<wl_compositor*>(
        wl_registry_bind(registry, name, &wl_compositor_interface, 3));
  } else if (kind == wl_shm_interface.name) {
    window->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (kind == xdg_wm_base_interface.name) {
    window->shell_ =
        static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    // Static because libwayland keeps the pointer rather than a copy of the listener.
    static const xdg_wm_base_listener kListener{OnPing};
    xdg_wm_base_add_listener(window->shell_, &kListener, window);
  }
}

void WaylandWindow::OnToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height,
                                        wl_array*) {
  // 0 x 0: the size is ours to choose.
  if (width > 0 && height > 0) static_cast<WaylandWindow*>(data)->configured_ = Size{width, height};
}

// This event closes a group of toplevel events, so configured_ is complete by now. From 1280x720,
// a wanted 1000x700 changes size_ and sets resized_; the same size again only gets its
// acknowledgement.
void WaylandWindow::OnConfigure(void* data, xdg_surface* surface, uint32_t serial) {
  auto* const window = static_cast<WaylandWindow*>(data);
  xdg_surface_ack_configure(surface, serial);
  window->configuredOnce_ = true;
  const Size wanted = window->configured_;
  if (wanted.width > 0 && (wanted.width != window->size_.width ||
                           wanted.height != window->size_.height)) {
    window->size_ = wanted;
    window->resized_ = true;
  }
}

bool WaylandWindow::Repaint() {
  // Zero pages: black, which the module's picture covers whole.
  wl_buffer* const buffer =
      MakeShmBuffer(shm_, size_.width, size_.height, WL_SHM_FORMAT_XRGB8888);
  // Without a new buffer the old one stays attached and owned.
  if (buffer == nullptr) return false;
  if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
  buffer_ = buffer;
  wl_surface_attach(surface_, buffer_, 0, 0);
  wl_surface_damage(surface_, 0, 0, size_.width, size_.height);
  // The commit applies the attached buffer and the damage together; the flush then sends the
  // requests without waiting for the next dispatch.
  wl_surface_commit(surface_);
  wl_display_flush(display_);
  return true;
}

bool WaylandWindow::Show(std::string* error) {
  registry_ = wl_display_get_registry(display_);
  static const wl_registry_listener kListener{OnGlobal, OnGlobalRemove};
  wl_registry_add_listener(registry_, &kListener, this);
  // The round trip returns after the compositor has announced its globals and OnGlobal has run for
  // them, so a pointer still null means the interface is not usable.
  if (wl_display_roundtrip(display_) < 0 || compositor_ == nullptr || shm_ == nullptr ||
      shell_ == nullptr) {
    *error = "the Wayland compositor offers no xdg-shell, wl_compositor 3 or wl_shm";
    return false;
  }
  surface_ = wl_compositor_create_surface(compositor_);
  xdgSurface_ = xdg_wm_base_get_xdg_surface(shell_, surface_);
  static const xdg_surface_listener kSurfaceListener{OnConfigure};
  xdg_surface_add_listener(xdgSurface_, &kSurfaceListener, this);
  toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
  // The two null entries belong to events of later protocol versions, which a shell bound at
  // version 1 does not send.
  static const xdg_toplevel_listener kToplevelListener{OnToplevelConfigure, OnClose, nullptr,
                                                       nullptr};
  xdg_toplevel_add_listener(toplevel_, &kToplevelListener, this);
  xdg_toplevel_set_title(toplevel_, kTitle);
  xdg_toplevel_set_app_id(toplevel_, "avrootview-demo");
  // A commit without a buffer asks for the first configure, which would not come otherwise.
  wl_surface_commit(surface_);
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // The flag is tested again after the wait so that Repaint runs only once a configure was
  // acknowledged; xdg-shell forbids attaching a buffer before that.
  if (!DispatchWaylandUntil(display_, [&] { return configuredOnce_; }, deadline) ||
      !configuredOnce_ || !Repaint()) {
    *error = "the Wayland compositor did not show the window";
    return false;
  }
  // The compositor's first size is already in size_, which Repaint used and the attach below
  // passes on, so it need not be handled as a resize.
  resized_ = false;
  // The module gives up on a compositor that keeps it waiting a moment, as one does on a busy
  // machine; this one has just answered, so it is asked again.
  do {
    handle_ = AVAPI_AttachWaylandSurface(display_, surface_, 0, 0, size_.width, size_.height, 1);
  } while (handle_ == nullptr && wl_display_get_error(display_) == 0 &&
           std::chrono::steady_clock::now() < deadline);
  if (handle_ == nullptr) {
    *error = "the module could not attach the Wayland surface";
    return false;
  }
  // The subsurface shows with the parent's next commit.
  wl_surface_commit(surface_);
  wl_display_flush(display_);
  return true;
}

// Returns early on a close or a resize, so that both are acted on at once; WaitUntil in the demo
// loop calls again for the rest of the time.
bool WaylandWindow::HandleEvents(std::chrono::microseconds wait) {
  const bool alive = DispatchWaylandUntil(
      display_, [&] { return closed_ || resized_; }, std::chrono::steady_clock::now() + wait);
  if (!alive || closed_) return false;
  if (std::exchange(resized_, false)) {
    // Placed before Repaint because a subsurface's new position takes effect with the parent's
    // commit, which Repaint makes.
    AVAPI_PlaceWaylandSurface(handle_, 0, 0, size_.width, size_.height, 1);
    Repaint();
    // Tells the demo loop to lay the scene out again for the new ClientSize.
    repaint_ = true;
  }
  return true;
}

}  // namespace

std::unique_ptr<DemoWindow> OpenWaylandWindow(Size size, std::string* error) {
  // A null name makes libwayland take the one in WAYLAND_DISPLAY.
  wl_display* const display = wl_display_connect(nullptr);
  if (display == nullptr) {
    *error = "the Wayland compositor of WAYLAND_DISPLAY cannot be reached";
    return nullptr;
  }
  auto window = std::make_unique<WaylandWindow>(display, size);
  // On failure the window's destructor releases what Show had made and closes the connection.
  if (!window->Show(error)) return nullptr;
  return window;
}

}  // namespace korvane::av::demo
