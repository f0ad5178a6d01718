// A window of the demo's own on an X server, handed to the module by its id.
#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "demo_window_linux.h"
#include "korvane/av/host_x11_window.h"

namespace korvane::av::demo {
namespace {

constexpr char kTitle[] = "avrootview demo";
constexpr std::chrono::seconds kAttachPatience{5};

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// Bits a pixel of the server's images of that depth; 0 when it has no such format.
int BitsPerPixel(const xcb_setup_t* setup, uint8_t depth) {
  for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem != 0;
       xcb_format_next(&format)) {
    if (format.data->depth == depth) return format.data->bits_per_pixel;
  }
  return 0;
}

class X11Window final : public DemoWindow {
 public:
  X11Window(xcb_connection_t* connection, xcb_window_t id, Size size)
      : connection_(connection), id_(id), size_(size) {}
  ~X11Window() override {
    if (handle_ != nullptr) AVAPI_DetachX11Window(handle_);
    xcb_destroy_window(connection_, id_);
    xcb_disconnect(connection_);
  }

  // Names the window on the server, asks to hear of closing, shows it and hands it to the module.
  bool Show(std::string* error);

  HWND Handle() const override { return handle_; }
  const char* Kind() const override { return "X11"; }
  bool Shown() const override { return true; }
  Size ClientSize() const override { return size_; }
  bool HandleEvents(std::chrono::microseconds wait) override;
  bool TakeRepaintRequest() override { return std::exchange(repaint_, false); }
  bool ReadPixels(std::vector<uint32_t>& pixels) const override;

 private:
  void OnEvent(const xcb_generic_event_t& event);

  xcb_connection_t* connection_;
  xcb_window_t id_;
  Size size_;
  HWND handle_ = nullptr;
  xcb_atom_t deleteWindow_ = XCB_ATOM_NONE;
  bool closed_ = false;
  bool repaint_ = false;
};

bool X11Window::Show(std::string* error) {
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                      8, sizeof kTitle - 1, kTitle);
  const xcb_atom_t protocols = InternAtom(connection_, "WM_PROTOCOLS");
  deleteWindow_ = InternAtom(connection_, "WM_DELETE_WINDOW");
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id_, protocols, XCB_ATOM_ATOM, 32, 1,
                      &deleteWindow_);
  xcb_map_window(connection_, id_);
  // Once the server has answered, it has mapped the window: nothing the module draws before is
  // lost to a window not yet shown.
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  // The module gives up on a server that keeps it waiting a moment, as one does on a busy
  // machine; this server has just answered for a window that exists, so it is asked again.
  const auto giveUp = std::chrono::steady_clock::now() + kAttachPatience;
  do {
    handle_ = AVAPI_AttachX11Window(id_);
  } while (handle_ == nullptr && !xcb_connection_has_error(connection_) &&
           std::chrono::steady_clock::now() < giveUp);
  if (handle_ == nullptr) *error = "the module could not attach the X11 window";
  return handle_ != nullptr;
}

void X11Window::OnEvent(const xcb_generic_event_t& event) {
  switch (event.response_type & 0x7f) {
    case XCB_EXPOSE:
      repaint_ = repaint_ || reinterpret_cast<const xcb_expose_event_t&>(event).count == 0;
      break;
    case XCB_CONFIGURE_NOTIFY: {
      const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
      if (configure.width != size_.width || configure.height != size_.height) {
        size_ = Size{configure.width, configure.height};
        repaint_ = true;
      }
      break;
    }
    case XCB_CLIENT_MESSAGE:
      closed_ = closed_ || reinterpret_cast<const xcb_client_message_event_t&>(event)
                                   .data.data32[0] == deleteWindow_;
      break;
    case XCB_DESTROY_NOTIFY:
      closed_ = true;
      break;
    default:
      break;
  }
}

bool X11Window::HandleEvents(std::chrono::microseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      OnEvent(*event);
      std::free(event);
    }
    if (xcb_connection_has_error(connection_)) closed_ = true;
    if (closed_) return false;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return true;
    pollfd events{xcb_get_file_descriptor(connection_), POLLIN, 0};
    poll(&events, 1, static_cast<int>(left.count()));
  }
}

bool X11Window::ReadPixels(std::vector<uint32_t>& pixels) const {
  xcb_get_image_reply_t* image = xcb_get_image_reply(
      connection_,
      xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, id_, 0, 0,
                    static_cast<uint16_t>(size_.width), static_cast<uint16_t>(size_.height),
                    ~0u),
      nullptr);
  if (image == nullptr) return false;
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  const size_t count = static_cast<size_t>(size_.width) * static_cast<size_t>(size_.height);
  // Only the common layout is read: 8 bits a channel in 32-bit pixels, blue in the low byte.
  const bool readable = image->depth >= 24 && BitsPerPixel(setup, image->depth) == 32 &&
                        setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST &&
                        static_cast<size_t>(xcb_get_image_data_length(image)) >= 4 * count;
  if (readable) {
    pixels.resize(count);
    std::memcpy(pixels.data(), xcb_get_image_data(image), 4 * count);
    for (uint32_t& pixel : pixels) {
      pixel = ((pixel & 0xff) << 16) | (pixel & 0xff00) | ((pixel >> 16) & 0xff);
    }
  }
  std::free(image);
  return readable;
}

}  // namespace

std::unique_ptr<DemoWindow> OpenX11Window(Size size, std::string* error) {
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    *error = "the X server of DISPLAY cannot be reached";
    return nullptr;
  }
  auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screenNumber && screens.rem != 0; ++i) xcb_screen_next(&screens);
  const xcb_screen_t& screen = *screens.data;
  const xcb_window_t id = xcb_generate_id(connection);
  // No background: the server would paint it over the picture before every composition.
  const uint32_t values[] = {XCB_BACK_PIXMAP_NONE,
                             XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, id, screen.root, 0, 0,
                    static_cast<uint16_t>(size.width), static_cast<uint16_t>(size.height), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual,
                    XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values);
  auto window = std::make_unique<X11Window>(connection, id, size);
  if (!window->Show(error)) return nullptr;
  return window;
}

}  // namespace korvane::av::demo
