#include "video_area.h"

#include <gdk/gdkx.h>
#include <korvane/av/host_x11_window.h>

#include <cstdio>

namespace gtk_host {
namespace {

constexpr char kViewId[] = "video";
constexpr int32_t kViewType = 1;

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
    return;
  }
  area->windowId_ = id;
}

void VideoArea::OnUnrealize(GtkWidget*, gpointer self) {
  auto* area = static_cast<VideoArea*>(self);
  if (area->window_ == nullptr) return;
  area->root_->Uninit();
  AVAPI_DetachX11Window(area->window_);
  area->window_ = nullptr;
  area->windowId_ = 0;
}

gboolean VideoArea::OnDraw(GtkWidget*, cairo_t*, gpointer self) {
  auto* area = static_cast<VideoArea*>(self);
  // Exposed: compose again at once from the frame the view holds.
  if (area->windowId_ != 0 && area->viewDeclared_) {
    area->root_->SetView(kViewId, kViewType, &area->layout_, true);
  }
  return TRUE;
}

void VideoArea::WindowSize(int32_t* width, int32_t* height) const {
  *width = 0;
  *height = 0;
  if (windowId_ == 0) return;
  const int scale = gtk_widget_get_scale_factor(widget_);
  *width = gtk_widget_get_allocated_width(widget_) * scale;
  *height = gtk_widget_get_allocated_height(widget_) * scale;
}

void VideoArea::Show(const uint8_t* bgr, int32_t width, int32_t height, bool fit) {
  if (windowId_ == 0) return;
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
