// The host's side of the X11 tests: a connection through Xlib, as a host would have one, with an
// error handler that counts instead of exiting, and windows that the test makes, maps, resizes,
// destroys and reads back through it. Xlib's own header stays out of the tests, whose names
// its macros would clash with.
#ifndef AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_X11_HOST_WINDOW_H
#define AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_X11_HOST_WINDOW_H

#include <cstdint>
#include <optional>
#include <vector>

#include "compose/drawing/gdi_types.h"

namespace korvane::av::drawing::soft::testing {

// Opens the display that DISPLAY names, once for the test program; false without one.
bool HostDisplayOpen();
// Errors that reached the host's error handler since the program began.
int HostErrorCount();
// The depth of the default screen's root window.
int HostRootDepth();
// Whether the server offers the extension.
bool HostHasExtension(const char* name);

// A pixmap of width x height in the root's depth, for ids that name no window; and its end.
uint32_t HostCreatePixmap(int width, int height);
void HostFreePixmap(uint32_t pixmap);

struct HostVisual {
  int depth;
  bool directColor;  // DirectColor rather than TrueColor
};
// Whether the default screen has such a visual.
bool HostHasVisual(const HostVisual& visual);

class HostX11Window {
 public:
  // A mapped window of width x height whose background is `background`, in the root's visual
  // or in `visual` where one is given.
  HostX11Window(int width, int height, COLORREF background,
                std::optional<HostVisual> visual = std::nullopt);
  ~HostX11Window();
  HostX11Window(const HostX11Window&) = delete;
  HostX11Window& operator=(const HostX11Window&) = delete;

  uint32_t Id() const { return window_; }

  // Each waits until the server has done it.
  void Resize(int width, int height);
  void Destroy();

  // The window's pixels as COLORREF, rows from the top; with `alpha`, each pixel's top byte.
  // Call after a round trip on the module's connection, so that what it sent has been drawn.
  std::vector<COLORREF> Read(std::vector<uint8_t>* alpha = nullptr) const;

 private:
  uint32_t window_ = 0;
  uint32_t colormap_ = 0;
  int width_;
  int height_;
};

}  // namespace korvane::av::drawing::soft::testing

#endif  // AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_X11_HOST_WINDOW_H
