// The host's side of the tests that bring X servers of their own: its connection to a server by
// name, which makes windows and reads them back, and DISPLAY pointed at that server while the
// module attaches.
#ifndef AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_X11_HOST_SERVER_H
#define AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_X11_HOST_SERVER_H

#include <xcb/xcb.h>

#include <cstdint>
#include <string>

#include "compose/drawing/gdi_types.h"

namespace korvane::av::drawing::soft::testing {

class HostServer {
 public:
  explicit HostServer(const std::string& name);
  ~HostServer();
  HostServer(const HostServer&) = delete;
  HostServer& operator=(const HostServer&) = delete;

  bool Connected() const;
  // A mapped window of width x height in the root's visual, once the server has made it.
  uint32_t Window(int width, int height);
  // The window's pixel at (x, y) as COLORREF; 0xFFFFFFFF when it cannot be read.
  COLORREF PixelAt(uint32_t window, int x, int y);

 private:
  xcb_connection_t* const xcb_;
};

// DISPLAY names `display` while one lives, and then what it named before, or nothing. No other
// thread may read the environment meanwhile.
class ScopedDisplay {
 public:
  explicit ScopedDisplay(const std::string& display);
  ~ScopedDisplay();
  ScopedDisplay(const ScopedDisplay&) = delete;
  ScopedDisplay& operator=(const ScopedDisplay&) = delete;

 private:
  bool hadOne_;
  std::string previous_;
};

}  // namespace korvane::av::drawing::soft::testing

#endif  // AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_X11_HOST_SERVER_H
