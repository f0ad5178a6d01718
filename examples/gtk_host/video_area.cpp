#include "video_area.h"

#include <gdk/gdkx.h>
#include <korvane/av/host_x11_window.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#include <korvane/av/host_wayland_surface.h>
#endif

#include <cstdio>

namespace gtk_host {
namespace {

constexpr char kViewId[] = "video";
constexpr int32_t kViewType = 1;

bool OnWayland(GtkWidget* widget) {
#ifdef GDK_WINDOWING_WAYLAND
  return GDK_IS_WAYLAND_DISPLAY(gtk_widget_get_display(widget));
#else
  return false;
#endif
}

}  // namespace

VideoArea::VideoArea()
    : widget_(gtk_drawing_area_new()), root_(korvane::av::AVVideoRootView::CreateInstance()) {
  g_object_ref_sink(widget_);
  // The module paints the window; GTK is to leave it alone, also when it is exposed.
  gtk_widget_set_app_paintable(widget_, TRUE);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_widget_set_double_buffered(widget_, FALSE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_signal_connect(widget_, "realize", G_CALLBACK(OnRealize), this);
  g_signal_connect(widget_, "unrealize", G_CALLBACK(OnUnrealize), this);
  g_signal_connect(widget_, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(widget_, "size-allocate", G_CALLBACK(OnSizeAllocate), this);
  root_->SetBackgroundColor(0x00000000);
  layout_.fullscreen = true;
}

VideoArea::~VideoArea() {
  if (gtk_widget_get_realized(widget_)) OnUnrealize(widget_, this);
  g_signal_handlers_disconnect_by_data(widget_, this);
  g_object_unref(widget_);
  root_->Release();
}

void VideoArea::OnRealize(GtkWidget* widget, gpointer self) {
  auto* area = static_cast<VideoArea*>(self);
  if (OnWayland(widget)) {
    // The toplevel's surface exists only while it is shown: attach once GTK has mapped it,
    // detach before it unmaps it.
    area->toplevel_ = gtk_widget_get_toplevel(widget);
    g_signal_connect_after(area->toplevel_, "map", G_CALLBACK(OnToplevelMap), area);
    g_signal_connect(area->toplevel_, "unmap", G_CALLBACK(OnToplevelUnmap), area);
    if (gtk_widget_get_mapped(area->toplevel_)) area->AttachWayland();
    return;
  }
  GdkWindow* window = gtk_widget_get_window(widget);
  if (!GDK_IS_X11_WINDOW(window) || !gdk_window_ensure_native(window)) {
    std::fprintf(stderr, "the video area has no X11 window of its own\n");
    return;
  }
  // No background for the server to clear exposed parts to: they keep the last composition.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_window_set_background_pattern(window, nullptr);
  G_GNUC_END_IGNORE_DEPRECATIONS
  const unsigned long id = gdk_x11_window_get_xid(window);
  // The module asks the server about the window on a connection of its own: the server must
  // have GTK's requests that made it first.
  gdk_display_sync(gtk_widget_get_display(widget));
  area->window_ = AVAPI_AttachX11Window(static_cast<uint32_t>(id));
  if (area->window_ == nullptr || !area->root_->Init(area->window_)) {
    std::fprintf(stderr, "the module could not take X11 window 0x%lx\n", id);
    area->Detach();
    return;
  }
  area->windowId_ = id;
}

void VideoArea::OnUnrealize(GtkWidget*, gpointer self) {
  auto* area = static_cast<VideoArea*>(self);
  area->root_->Uninit();
  area->Detach();
  if (area->toplevel_ != nullptr) {
    g_signal_handlers_disconnect_by_data(area->toplevel_, area);
    area->toplevel_ = nullptr;
  }
}

void VideoArea::OnToplevelMap(GtkWidget*, gpointer self) {
  static_cast<VideoArea*>(self)->AttachWayland();
}

void VideoArea::OnToplevelUnmap(GtkWidget*, gpointer self) { static_cast<VideoArea*>(self)->Detach(); }

bool VideoArea::PlaceInToplevel(int32_t* x, int32_t* y, int32_t* width, int32_t* height,
                                int32_t* scale) const {
  // The toplevel's surface holds its client-side shadow too, which the translation counts.
  int left = 0, top = 0;
  if (toplevel_ == nullptr ||
      !gtk_widget_translate_coordinates(widget_, toplevel_, 0, 0, &left, &top)) {
    return false;
  }
  *x = left;
  *y = top;
  *width = gtk_widget_get_allocated_width(widget_);
  *height = gtk_widget_get_allocated_height(widget_);
  *scale = gtk_widget_get_scale_factor(widget_);
  return *width > 0 && *height > 0;
}

void VideoArea::AttachWayland() {
#ifdef GDK_WINDOWING_WAYLAND
  if (window_ != nullptr) return;
  int32_t x, y, width, height, scale;
  wl_surface* const parent = gdk_wayland_window_get_wl_surface(gtk_widget_get_window(toplevel_));
  if (parent == nullptr || !PlaceInToplevel(&x, &y, &width, &height, &scale)) return;
  wl_display* const display = gdk_wayland_display_get_wl_display(gtk_widget_get_display(widget_));
  window_ = AVAPI_AttachWaylandSurface(display, parent, x, y, width, height, scale);
  if (window_ == nullptr || !root_->Init(window_)) {
    std::fprintf(stderr, "the module could not take the window's Wayland surface\n");
    Detach();
    return;
  }
  // The subsurface takes its place with the toplevel's next commit.
  gtk_widget_queue_draw(toplevel_);
#endif
}

void VideoArea::Detach() {
  if (window_ == nullptr) return;
  // No Uninit here: the root view keeps its back buffer for the next attach, and builds a new
  // one only when the size differs (after an Uninit it would build none until then).
  if (toplevel_ != nullptr) {
#ifdef GDK_WINDOWING_WAYLAND
    AVAPI_DetachWaylandSurface(window_);
#endif
  } else {
    AVAPI_DetachX11Window(window_);
  }
  window_ = nullptr;
  windowId_ = 0;
}

void VideoArea::OnSizeAllocate(GtkWidget*, GdkRectangle*, gpointer self) {
#ifdef GDK_WINDOWING_WAYLAND
  auto* area = static_cast<VideoArea*>(self);
  int32_t x, y, width, height, scale;
  if (area->toplevel_ == nullptr || area->window_ == nullptr ||
      !area->PlaceInToplevel(&x, &y, &width, &height, &scale)) {
    return;
  }
  AVAPI_PlaceWaylandSurface(area->window_, x, y, width, height, scale);
  // The new size at once, from the frame the view holds.
  if (area->viewDeclared_) area->root_->SetView(kViewId, kViewType, &area->layout_, true);
#else
  (void)self;
#endif
}

gboolean VideoArea::OnDraw(GtkWidget*, cairo_t*, gpointer self) {
  auto* area = static_cast<VideoArea*>(self);
  // Exposed: compose again at once from the frame the view holds. A subsurface is never
  // exposed: the compositor keeps what it shows.
  if (area->windowId_ != 0 && area->viewDeclared_) {
    area->root_->SetView(kViewId, kViewType, &area->layout_, true);
  }
  return TRUE;
}

void VideoArea::WindowSize(int32_t* width, int32_t* height) const {
  *width = 0;
  *height = 0;
  if (window_ == nullptr) return;
  const int scale = gtk_widget_get_scale_factor(widget_);
  *width = gtk_widget_get_allocated_width(widget_) * scale;
  *height = gtk_widget_get_allocated_height(widget_) * scale;
}

void VideoArea::Show(const uint8_t* bgr, int32_t width, int32_t height, bool fit) {
  if (window_ == nullptr) return;
  const int32_t mode = fit ? korvane::av::VIEW_MODE_FIT : korvane::av::VIEW_MODE_STRETCH;
  if (!viewDeclared_ || layout_.mode != mode) {
    layout_.mode = mode;
    root_->SetView(kViewId, kViewType, &layout_, false);
    viewDeclared_ = true;
  }
  korvane::av::VideoFrame frame{};
  frame.identifier = kViewId;
  frame.videoSrcType = kViewType;
  frame.colorFormat = korvane::av::FRAME_FORMAT_RGB24;
  frame.width = width;
  frame.height = height;
  frame.rotate = korvane::av::ROTATE_0;
  frame.dataSize = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 3;
  frame.data = bgr;
  root_->RenderFrame(&frame);
}

}  // namespace gtk_host
