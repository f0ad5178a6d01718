#include "compose/drawing/soft/x11/x11_connection.h"

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <xcb/shm.h>
#include <xcb/xcbext.h>

#include <atomic>

#include "compose/drawing/soft/x11/x11_connect.h"
#include "compose/drawing/soft/x11/x11_sigpipe_guard.h"

namespace korvane::av::drawing::soft {
namespace {

std::atomic<bool> sharedMemoryAllowed{true};

// Whether the server answers for the extension at all; a server on another machine answers too,
// and shows that it cannot share memory only when a segment is attached. False as well when it
// does not answer by the deadline.
bool ServerSharesMemory(X11Connection& connection, X11Deadline deadline) {
  xcb_connection_t* const xcb = connection.Get();
  // XCB asks for the extension's data once and waits for it without a deadline: asked ahead
  // and waited for here, it is at hand when XCB looks.
  xcb_prefetch_extension_data(xcb, &xcb_shm_id);
  if (!connection.Sync(deadline)) return false;
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(xcb, &xcb_shm_id);
  if (extension == nullptr || !extension->present) return false;
  return connection.WaitForReply(xcb_shm_query_version(xcb).sequence, deadline) != nullptr;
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

std::unique_ptr<X11Connection> X11Connection::Open(X11Deadline deadline,
                                                   const char* displayName) {
  const SigpipeGuard guard;
  xcb_connection_t* const opened = ConnectWithin(deadline, displayName);
  if (opened == nullptr) return nullptr;
  std::unique_ptr<X11Connection> connection(new X11Connection(opened));
  connection->serverSharesMemory_ = ServerSharesMemory(*connection, deadline);
  // A server too slow to say whether it shares memory is too slow to draw for.
  if (connection->Broken() || X11Clock::now() >= deadline) return nullptr;
  return connection;
}

X11Connection::~X11Connection() { xcb_disconnect(connection_); }

bool X11Connection::PollForReply(unsigned int sequence, XcbReply<void>* reply) {
  void* answer = nullptr;
  xcb_generic_error_t* error = nullptr;
  // On a broken connection this says "done", with neither a reply nor an error.
  if (xcb_poll_for_reply(connection_, sequence, &answer, &error) == 0) return false;
  std::free(error);
  reply->reset(answer);
  return true;
}

XcbReply<void> X11Connection::WaitForReply(unsigned int sequence, X11Deadline deadline) {
  const SigpipeGuard guard;
  xcb_flush(connection_);
  for (;;) {
    XcbReply<void> reply;
    if (PollForReply(sequence, &reply)) return reply;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - X11Clock::now()).count();
    if (left <= 0) return nullptr;
    pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
    poll(&readable, 1, static_cast<int>(left));
  }
}

bool X11Connection::Sync(X11Deadline deadline) {
  return WaitForReply(xcb_get_input_focus(connection_).sequence, deadline) != nullptr;
}

bool X11Connection::Failed(xcb_void_cookie_t cookie) {
  void* answer = nullptr;
  xcb_generic_error_t* error = nullptr;
  const bool done = xcb_poll_for_reply(connection_, cookie.sequence, &answer, &error) != 0;
  const bool failed = !done || error != nullptr || Broken();
  std::free(answer);
  std::free(error);
  return failed;
}

size_t X11Connection::SendRoom() {
  const int socket = xcb_get_file_descriptor(connection_);
  int queued = 0;
  int size = 0;
  socklen_t length = sizeof size;
  if (ioctl(socket, SIOCOUTQ, &queued) != 0 ||
      getsockopt(socket, SOL_SOCKET, SO_SNDBUF, &size, &length) != 0 || queued >= size) {
    return 0;
  }
  // The system counts its own overhead for each block of data against the buffer too.
  return static_cast<size_t>(size - queued) / 2;
}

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
  // Counted in 4-byte units.
  return size_t{xcb_get_setup(connection_)->maximum_request_length} * 4;
}

void AllowX11SharedMemory(bool allowed) {
  sharedMemoryAllowed.store(allowed, std::memory_order_relaxed);
}

}  // namespace korvane::av::drawing::soft
