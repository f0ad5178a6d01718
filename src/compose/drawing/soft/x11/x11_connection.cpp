#include "compose/drawing/soft/x11/x11_connection.h"

#include <xcb/shm.h>

#include <atomic>
#include <mutex>

#include "compose/drawing/soft/x11/x11_sigpipe_guard.h"

namespace korvane::av::drawing::soft {
namespace {

std::atomic<bool> sharedMemoryAllowed{true};

// Whether the server answers for the extension at all; a server on another machine answers too,
// and shows that it cannot share memory only when a segment is attached.
bool ServerSharesMemory(xcb_connection_t* connection) {
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
  if (extension == nullptr || !extension->present) return false;
  const XcbReply<xcb_shm_query_version_reply_t> version(
      xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr));
  return version != nullptr;
}

const xcb_visualtype_t* FindVisual(const xcb_setup_t* setup, xcb_visualid_t visual, uint8_t depth) {
  for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
    for (auto depths = xcb_screen_allowed_depths_iterator(screen.data); depths.rem;
         xcb_depth_next(&depths)) {
      if (depths.data->depth != depth) continue;
      for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
           xcb_visualtype_next(&visuals)) {
        if (visuals.data->visual_id == visual) return visuals.data;
      }
    }
  }
  return nullptr;
}

uint8_t BitsPerPixel(const xcb_setup_t* setup, uint8_t depth) {
  for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem;
       xcb_format_next(&format)) {
    if (format.data->depth == depth) return format.data->bits_per_pixel;
  }
  return 0;
}

}  // namespace

bool XcbSucceeded(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
  const XcbReply<xcb_generic_error_t> error(xcb_request_check(connection, cookie));
  // A broken connection reports no error for a request it never sent.
  return error == nullptr && !xcb_connection_has_error(connection);
}

std::shared_ptr<X11Connection> X11Connection::Shared() {
  // Never destroyed: a host thread may still draw while the process exits.
  static std::mutex* mutex = new std::mutex;
  static std::weak_ptr<X11Connection>* held = new std::weak_ptr<X11Connection>;
  std::lock_guard<std::mutex> lock(*mutex);
  const SigpipeGuard guard;
  std::shared_ptr<X11Connection> connection = held->lock();
  if (connection && !xcb_connection_has_error(connection->Get())) return connection;
  xcb_connection_t* opened = xcb_connect(nullptr, nullptr);
  // Even a failed connect gives an object that must be disconnected.
  if (xcb_connection_has_error(opened)) {
    xcb_disconnect(opened);
    return nullptr;
  }
  connection = std::make_shared<X11Connection>(opened);
  *held = connection;
  return connection;
}

X11Connection::X11Connection(xcb_connection_t* connection)
    : connection_(connection), serverSharesMemory_(ServerSharesMemory(connection)) {}

X11Connection::~X11Connection() { xcb_disconnect(connection_); }

X11PixelFormat X11Connection::FormatOf(xcb_visualid_t visual, uint8_t depth) const {
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  const xcb_visualtype_t* type = FindVisual(setup, visual, depth);
  if (type == nullptr || type->_class != XCB_VISUAL_CLASS_TRUE_COLOR ||
      type->red_mask != 0xff0000 || type->green_mask != 0x00ff00 || type->blue_mask != 0x0000ff ||
      BitsPerPixel(setup, depth) != 32 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
    return X11PixelFormat::kUnsupported;
  }
  if (depth == 24) return X11PixelFormat::kBgrx;
  return depth == 32 ? X11PixelFormat::kBgra : X11PixelFormat::kUnsupported;
}

bool X11Connection::SharedMemoryUsable() const {
  return serverSharesMemory_ && sharedMemoryAllowed.load(std::memory_order_relaxed);
}

size_t X11Connection::MaxRequestBytes() const {
  // Counted in 4-byte units; BIG-REQUESTS, where offered, has already raised it.
  return size_t{xcb_get_maximum_request_length(connection_)} * 4;
}

void AllowX11SharedMemory(bool allowed) {
  sharedMemoryAllowed.store(allowed, std::memory_order_relaxed);
}

}  // namespace korvane::av::drawing::soft
