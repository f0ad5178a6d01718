// The host's side of the tests that bring X servers of their own: its connection to a server by
// name, which makes windows and reads them back, and DISPLAY pointed at that server while the
// module attaches.
#ifndef AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_X11_HOST_SERVER_H
#define AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_X11_HOST_SERVER_H

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <string>

#include "compose/drawing/gdi_types.h"
#include "compose/drawing/soft/x11/x11_window.h"

namespace korvane::av::drawing::soft::testing {

class HostServer {
 public:
  explicit HostServer(const std::string& name);
  ~HostServer();
  HostServer(const HostServer&) = delete;
  HostServer& operator=(const HostServer&) = delete;

  bool Connected() const;
  // A mapped window of width x height at (x, y) in the root's visual, once the server has made
  // it.
  uint32_t Window(int width, int height, int x = 0, int y = 0);
  // The window's pixel at (x, y) as COLORREF; 0xFFFFFFFF when it cannot be read.
  COLORREF PixelAt(uint32_t window, int x, int y);
  // Whether every pixel of the window's width x height is one colour, which it gives; false
  // when they differ or cannot be read.
  bool OneColour(uint32_t window, int width, int height, COLORREF* colour);
  // Waits until the server has made it.
  void Resize(uint32_t window, int width, int height);
  // Only this connection is served until Ungrab.
  void Grab();
  void Ungrab();
  // Sends the window a ConfigureNotify that says it is width x height, as another client could.
  void SendConfigureNotify(uint32_t window, int width, int height);
  // Whether the server offers MIT-SHM.
  bool HasSharedMemory();

 private:
  void RoundTrip();

  xcb_connection_t* const xcb_;
};

// DISPLAY names `display` (with none given, is unset) while one lives, and then what it named
// before, or nothing. No other thread may read the environment meanwhile.
class ScopedDisplay {
 public:
  ScopedDisplay();
  explicit ScopedDisplay(const std::string& display);
  ~ScopedDisplay();
  ScopedDisplay(const ScopedDisplay&) = delete;
  ScopedDisplay& operator=(const ScopedDisplay&) = delete;

 private:
  bool hadOne_;
  std::string previous_;
};

// Attaches with DISPLAY naming `display` for the length of the call.
HWND AttachOn(const std::string& display, uint32_t window);
// The module's X11 window behind `handle`; null when it names none.
std::shared_ptr<X11Window> Attached(HWND handle);

}  // namespace korvane::av::drawing::soft::testing

#endif  // AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_X11_HOST_SERVER_H
