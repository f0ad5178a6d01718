/*
 * Makes, changes and reads back windows over an XCB connection of its own, and points DISPLAY at a
 * server while the module attaches. XCB buffers requests, so the methods that change something on
 * the server end in RoundTrip(), which sends them and waits until they have been handled. The
 * image readers wait for their own replies instead. AttachOn() holds a ScopedDisplay across the
 * attach, and Attached() then gives the window object behind the handle it returned.
 */
#include "x11_host_server.h"

#include <cstdlib>

#include "compose/drawing/soft/windows/window_registry.h"
#include "compose/drawing/soft/x11/x11_connection.h"
#include "korvane/av/host_x11_window.h"

namespace korvane::av::drawing::soft::testing {

// xcb_connect returns a connection object even when it fails, so Connected() asks for its error
// state and the destructor disconnects either way.
HostServer::HostServer(const std::string& name) : xcb_(xcb_connect(name.c_str(), nullptr)) {}

HostServer::~HostServer() { xcb_disconnect(xcb_); }

bool HostServer::Connected() const { return xcb_connection_has_error(xcb_) == 0; }

uint32_t HostServer::Window(int width, int height, int x, int y) {
  // Needs a working connection, since a failed one has no setup data. The window goes on the first
  // screen listed.
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(xcb_)).data;
  const xcb_window_t window = xcb_generate_id(xcb_);
  xcb_create_window(xcb_, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<int16_t>(x),
                    static_cast<int16_t>(y),
                    static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
  xcb_map_window(xcb_, window);
  RoundTrip();
  return window;
}

void HostServer::RoundTrip() {
  // The focus does not matter: a server handles one connection's requests in order, so this reply
  // means the earlier ones are done.
  std::free(xcb_get_input_focus_reply(xcb_, xcb_get_input_focus(xcb_), nullptr));
}

bool HostServer::OneColour(uint32_t window, int width, int height, COLORREF* colour) {
  const XcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
      xcb_,
      xcb_get_image(xcb_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<uint16_t>(width),
                    static_cast<uint16_t>(height), ~0u),
      nullptr));
  // Four bytes a pixel are needed: 48 x 32 takes 6144.
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (!image || static_cast<size_t>(xcb_get_image_data_length(image.get())) < pixels * 4) {
    return false;
  }
  const auto* bgrx = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image.get()));
  // The top byte is left out, so 0xff102030 and 0x00102030 count as one colour, RGB(0x10, 0x20,
  // 0x30).
  const uint32_t first = bgrx[0] & 0xffffff;
  for (size_t i = 1; i < pixels; ++i) {
    if ((bgrx[i] & 0xffffff) != first) return false;
  }
  *colour = RGB((first >> 16) & 0xff, (first >> 8) & 0xff, first & 0xff);
  return true;
}

void HostServer::Resize(uint32_t window, int width, int height) {
  const uint32_t size[] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
  xcb_configure_window(xcb_, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  RoundTrip();
}

void HostServer::Grab() {
  xcb_grab_server(xcb_);
  // Sends the buffered grab, so that it is in force on return.
  RoundTrip();
}

void HostServer::Ungrab() {
  xcb_ungrab_server(xcb_);
  RoundTrip();
}

void HostServer::SendConfigureNotify(uint32_t window, int width, int height) {
  xcb_configure_notify_event_t event{};
  event.response_type = XCB_CONFIGURE_NOTIFY;
  event.event = window;
  event.window = window;
  event.width = static_cast<uint16_t>(width);
  event.height = static_cast<uint16_t>(height);
  // Reaches the clients that selected structure events on the window; its real size stays as it
  // was.
  xcb_send_event(xcb_, 0, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  RoundTrip();
}

bool HostServer::HasSharedMemory() {
  // 7 is the length of the name, which XCB takes as a separate argument.
  const XcbReply<xcb_query_extension_reply_t> extension(xcb_query_extension_reply(
      xcb_, xcb_query_extension(xcb_, 7, "MIT-SHM"), nullptr));
  return extension && extension->present;
}

COLORREF HostServer::PixelAt(uint32_t window, int x, int y) {
  const XcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
      xcb_,
      xcb_get_image(xcb_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(x),
                    static_cast<int16_t>(y), 1, 1, ~0u),
      nullptr));
  // No real pixel can equal this value, as RGB() leaves the top byte zero.
  if (!image || xcb_get_image_data_length(image.get()) < 4) return 0xFFFFFFFF;
  const uint8_t* bgrx = xcb_get_image_data(image.get());
  // Blue comes first in memory: bytes 0x10, 0x20, 0x30 give COLORREF 0x00102030.
  return RGB(bgrx[2], bgrx[1], bgrx[0]);
}

ScopedDisplay::ScopedDisplay() {
  const char* previous = std::getenv("DISPLAY");
  hadOne_ = previous != nullptr;
  // Copied, because changing the environment may invalidate the pointer from getenv.
  if (hadOne_) previous_ = previous;
  unsetenv("DISPLAY");
}

// Delegates first, so that the old value is saved before it is replaced.
ScopedDisplay::ScopedDisplay(const std::string& display) : ScopedDisplay() {
  setenv("DISPLAY", display.c_str(), 1);
}

ScopedDisplay::~ScopedDisplay() {
  // A DISPLAY that was set but empty comes back empty, not unset.
  if (hadOne_) {
    setenv("DISPLAY", previous_.c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
}

HWND AttachOn(const std::string& display, uint32_t window) {
  const ScopedDisplay scoped(display);
  return AVAPI_AttachX11Window(window);
}

std::shared_ptr<X11Window> Attached(HWND handle) {
  // A window of another type gives null as well, through the failed cast.
  return std::dynamic_pointer_cast<X11Window>(FindWindow(handle));
}

}  // namespace korvane::av::drawing::soft::testing
