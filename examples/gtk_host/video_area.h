// A GTK widget that the module draws the video into: under X11 through a native X11 window of
// the widget's own, under Wayland through a subsurface of the toplevel's surface at the
// widget's place, made when the toplevel is mapped (GTK makes the surface anew each time it is
// shown) and placed anew whenever the widget's allocation changes.
#ifndef AVROOTVIEW_EXAMPLES_GTK_HOST_VIDEO_AREA_H
#define AVROOTVIEW_EXAMPLES_GTK_HOST_VIDEO_AREA_H

#include <gtk/gtk.h>
#include <korvane/av/av_interfaces.h>

#include <cstdint>

namespace gtk_host {

class VideoArea {
 public:
  VideoArea();
  ~VideoArea();
  VideoArea(const VideoArea&) = delete;
  VideoArea& operator=(const VideoArea&) = delete;

  GtkWidget* Widget() const { return widget_; }
  // Whether the module has the area's window, and can show frames.
  bool Attached() const { return window_ != nullptr; }
  // The X11 window's id once the widget is realized and the module has it; 0 before, and
  // under Wayland.
  unsigned long WindowId() const { return windowId_; }
  // The window's size in device pixels (0 x 0 before it exists): a frame of this size is shown
  // pixel for pixel.
  void WindowSize(int32_t* width, int32_t* height) const;
  // Shows a 24-bit BGR frame over the whole window: stretched to it, or fitted into it with its
  // aspect ratio kept and the rest black.
  void Show(const uint8_t* bgr, int32_t width, int32_t height, bool fit);

 private:
  static void OnRealize(GtkWidget* widget, gpointer self);
  static void OnUnrealize(GtkWidget* widget, gpointer self);
  static gboolean OnDraw(GtkWidget* widget, cairo_t* cairo, gpointer self);
  static void OnToplevelMap(GtkWidget* toplevel, gpointer self);
  static void OnToplevelUnmap(GtkWidget* toplevel, gpointer self);
  static void OnSizeAllocate(GtkWidget* widget, GdkRectangle* allocation, gpointer self);

  // The widget's rectangle in the toplevel's surface and its scale; false before it has one.
  bool PlaceInToplevel(int32_t* x, int32_t* y, int32_t* width, int32_t* height,
                       int32_t* scale) const;
  void AttachWayland();
  void Detach();

  GtkWidget* widget_;
  korvane::av::AVVideoRootView* root_;
  HWND window_ = nullptr;
  unsigned long windowId_ = 0;
  // The toplevel whose map and unmap the Wayland path follows; null under X11.
  GtkWidget* toplevel_ = nullptr;
  korvane::av::ViewLayout layout_{};
  bool viewDeclared_ = false;
};

}  // namespace gtk_host

#endif  // AVROOTVIEW_EXAMPLES_GTK_HOST_VIDEO_AREA_H
