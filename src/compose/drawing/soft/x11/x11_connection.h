// A connection of the module's own to the X server that DISPLAY names, one for each attached
// X11 window, so that no two windows, and no two threads, ever wait on one connection. Talking
// through XCB keeps the host's Xlib error handler, which is process-wide and exits by default,
// out of reach: every error comes back with its request and is dropped here.
//
// Nothing here waits on the server without a deadline: a server that stops answering, or one
// that accepts connections and never answers, costs a caller the time left to its deadline at
// most, and the module's calls never take more than kX11WaitLimit waiting.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_CONNECTION_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_CONNECTION_H

#include <xcb/xcb.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <memory>

namespace korvane::av::drawing::soft {

using X11Clock = std::chrono::steady_clock;
using X11Deadline = X11Clock::time_point;

// The longest that any one call of the module waits on the server, all its waits together.
constexpr std::chrono::milliseconds kX11WaitLimit{200};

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

class X11Connection {
 public:
  // A connection of its own to the server named `displayName` (DISPLAY's when null), set up by
  // the deadline; null when no server can be reached, or it has not answered by then.
  static std::unique_ptr<X11Connection> Open(X11Deadline deadline,
                                             const char* displayName = nullptr);

  // Disconnects at once, without waiting for the server: it frees what the connection held.
  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  xcb_connection_t* Get() const { return connection_; }
  bool Broken() const { return xcb_connection_has_error(connection_) != 0; }

  // The reply to request `sequence`, read as it comes until the deadline; null for an error,
  // a broken connection or a deadline passed. Replies to later requests, and events, are kept
  // for their readers.
  XcbReply<void> WaitForReply(unsigned int sequence, X11Deadline deadline);
  // The reply to request `sequence` if it has come, without waiting; false while it has not.
  // `reply` is null when the request failed.
  bool PollForReply(unsigned int sequence, XcbReply<void>* reply);
  // Waits until the server has handled every request sent before; false at the deadline or on
  // a broken connection.
  bool Sync(X11Deadline deadline);
  // Whether the void request behind `cookie`, sent before a Sync that succeeded, failed.
  bool Failed(xcb_void_cookie_t cookie);

  // Bytes that can be sent now without waiting for the server to read: what the socket's send
  // buffer has free, with a margin for the system's own bookkeeping.
  size_t SendRoom();

  // The layout of the pixels of a window with this visual and depth.
  X11PixelFormat FormatOf(xcb_visualid_t visual, uint8_t depth) const;
  // Whether the server offers MIT-SHM and presenting may use it (see AllowX11SharedMemory).
  bool SharedMemoryUsable() const;
  // The largest request that the server accepts without BIG-REQUESTS, in bytes; pieces of
  // images stay within it, so that XCB never asks the server for more.
  size_t MaxRequestBytes() const;

 private:
  explicit X11Connection(xcb_connection_t* connection) : connection_(connection) {}

  xcb_connection_t* const connection_;
  bool serverSharesMemory_ = false;
};

// For tests of the plain upload: while false, windows attached from then on present with image
// requests even where the server offers shared memory. True from the start.
void AllowX11SharedMemory(bool allowed);

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_CONNECTION_H
