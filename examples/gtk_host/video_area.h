// A GTK widget with a native X11 window of its own, which the module draws the video into.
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
  // The X11 window's id once the widget is realized and the module has it; 0 before.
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

  GtkWidget* widget_;
  korvane::av::AVVideoRootView* root_;
  HWND window_ = nullptr;
  unsigned long windowId_ = 0;
  korvane::av::ViewLayout layout_{};
  bool viewDeclared_ = false;
};

}  // namespace gtk_host

#endif  // AVROOTVIEW_EXAMPLES_GTK_HOST_VIDEO_AREA_H
