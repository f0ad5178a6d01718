// The module's own connection to the X server that DISPLAY names, shared by every attached X11
// window. Talking through XCB keeps the host's Xlib error handler, which is process-wide and
// exits by default, out of reach: every error comes back with its request and is dropped here.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_CONNECTION_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_CONNECTION_H

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace korvane::av::drawing::soft {

// How a window's pixels lie in the server's images, next to our BGRX surfaces.
enum class X11PixelFormat {
  kUnsupported,  // anything else: such a window is drawn nothing rather than garbage
  kBgrx,         // 32 bits a pixel, blue first, the fourth byte unused (depth 24)
  kBgra,         // the same with the fourth byte alpha, which must be opaque (depth 32)
};

// XCB's replies and errors are malloc'd for the caller to free.
struct XcbFree {
  void operator()(void* memory) const { std::free(memory); }
};
template <typename Reply>
using XcbReply = std::unique_ptr<Reply, XcbFree>;

// Waits until the server has handled a checked request, and drops its error; true when it
// succeeded on a working connection.
bool XcbSucceeded(xcb_connection_t* connection, xcb_void_cookie_t cookie);

class X11Connection {
 public:
  // The connection that attached windows share, opened when none is held or the one held has
  // broken; null when no server can be reached. Safe to call from several threads at once;
  // XCB itself serialises the requests of threads sharing a connection.
  static std::shared_ptr<X11Connection> Shared();

  // Takes over a connection that works; disconnects when the last window lets go of it.
  explicit X11Connection(xcb_connection_t* connection);
  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  xcb_connection_t* Get() const { return connection_; }
  // The layout of the pixels of a window with this visual and depth.
  X11PixelFormat FormatOf(xcb_visualid_t visual, uint8_t depth) const;
  // Whether the server offers MIT-SHM and presenting may use it (see AllowX11SharedMemory).
  bool SharedMemoryUsable() const;
  // The largest request the server accepts, in bytes.
  size_t MaxRequestBytes() const;

 private:
  xcb_connection_t* const connection_;
  bool serverSharesMemory_ = false;
};

// For tests of the plain upload: while false, windows attached from then on present with image
// requests even where the server offers shared memory. True from the start.
void AllowX11SharedMemory(bool allowed);

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_CONNECTION_H
