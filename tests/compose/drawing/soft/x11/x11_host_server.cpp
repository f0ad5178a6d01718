#include "x11_host_server.h"

#include <cstdlib>

#include "compose/drawing/soft/x11/x11_connection.h"

namespace korvane::av::drawing::soft::testing {

HostServer::HostServer(const std::string& name) : xcb_(xcb_connect(name.c_str(), nullptr)) {}

HostServer::~HostServer() { xcb_disconnect(xcb_); }

bool HostServer::Connected() const { return xcb_connection_has_error(xcb_) == 0; }

uint32_t HostServer::Window(int width, int height) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(xcb_)).data;
  const xcb_window_t window = xcb_generate_id(xcb_);
  xcb_create_window(xcb_, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0,
                    static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
  xcb_map_window(xcb_, window);
  std::free(xcb_get_input_focus_reply(xcb_, xcb_get_input_focus(xcb_), nullptr));
  return window;
}

COLORREF HostServer::PixelAt(uint32_t window, int x, int y) {
  const XcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
      xcb_,
      xcb_get_image(xcb_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(x),
                    static_cast<int16_t>(y), 1, 1, ~0u),
      nullptr));
  if (!image || xcb_get_image_data_length(image.get()) < 4) return 0xFFFFFFFF;
  const uint8_t* bgrx = xcb_get_image_data(image.get());
  return RGB(bgrx[2], bgrx[1], bgrx[0]);
}

ScopedDisplay::ScopedDisplay(const std::string& display) {
  const char* previous = std::getenv("DISPLAY");
  hadOne_ = previous != nullptr;
  if (hadOne_) previous_ = previous;
  setenv("DISPLAY", display.c_str(), 1);
}

ScopedDisplay::~ScopedDisplay() {
  if (hadOne_) {
    setenv("DISPLAY", previous_.c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
}

}  // namespace korvane::av::drawing::soft::testing
