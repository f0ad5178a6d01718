// A connection of the module's own to one X server, shared by every window attached on that
// display (x11_displays.h). XCB reads the server's answers; every request goes out through
// the connection's own queue, written without waiting, so that no call ever waits on a socket
// that the server has stopped reading. Talking through XCB rather than Xlib keeps the host's
// Xlib error handler, which is process-wide and exits by default, out of reach: every error
// comes back here with its request and is dropped, or noted where it matters.
//
// Every member is safe to call from several threads at once. None holds the connection's lock
// while it waits: windows on one display wait for the server side by side.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_CONNECTION_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_CONNECTION_H

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "compose/drawing/soft/x11/x11_deadline.h"
#include "compose/drawing/soft/x11/x11_send_queue.h"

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

// What the server's own events have said of a window.
struct X11WindowState {
  int32_t width = 0;
  int32_t height = 0;
  bool gone = false;
};

class X11Connection {
 public:
  // A connection to display `name` (as DISPLAY would give it), set up within one
  // kX11RoundTripLimit for each step; null when it could not be had.
  static std::unique_ptr<X11Connection> Open(const std::string& name);

  // Disconnects at once, without waiting for the server, which then frees all it held for us.
  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  // Queues `count` whole requests, encoded by x11_requests.h, and writes what the socket takes
  // now; the sequence number of the last.
  uint64_t Send(std::vector<uint8_t> requests, unsigned count);
  // Queues a request whose answer says that the server has handled everything sent before it;
  // its sequence number, for Handled.
  uint64_t Sync();
  // Whether the server has handled request `request`, as far as its answers have come.
  bool Handled(uint64_t request);
  // Where the stream ends now, counted in bytes; Written says when the socket has taken that.
  uint64_t QueuedBytes();
  bool Written(uint64_t bytes);

  // Reads what the server has sent and writes what the socket takes, without waiting.
  void Pump();
  // Each waits, pumping, until its condition holds or the deadline; false then. A draw's wait
  // returns at once while the server is found not to answer (it is stopped, grabbed by another
  // client or a stalled link away), until something comes from it again: a frame then costs
  // no call any time, and the latest picture goes once it answers.
  // A `patient` wait keeps waiting all the same.
  bool WaitHandled(uint64_t request, X11Deadline deadline, bool patient = false);
  bool WaitWritten(uint64_t bytes, X11Deadline deadline, bool patient = false);
  // The reply to `request` by the deadline, whatever the server did before: null for an error,
  // a broken connection or no reply by then. A reply that comes later is dropped.
  XcbReply<void> WaitForReply(uint64_t request, X11Deadline deadline);

  // Resource ids for our windows' contexts, pixmaps and segments; 0 when none is left. An id
  // given back is used again only in requests sent after the one that freed it.
  uint32_t NewId();
  void FreeId(uint32_t id);

  // Windows whose structure events are followed, each as many times as it is watched. A
  // window's size comes from its geometry as of request `asOf` or from a later event.
  void Watch(xcb_window_t window);
  void Forget(xcb_window_t window);
  void SetGeometry(xcb_window_t window, int32_t width, int32_t height, uint64_t asOf);
  X11WindowState StateOf(xcb_window_t window);

  // MIT-SHM: whether the server offers it and it has not failed for our segments; its opcode.
  bool SharedMemoryUsable();
  uint8_t SharedMemoryOpcode();
  // Whether the segment attach `request`, handled, failed; a failure turns MIT-SHM off for the
  // connection, as the server cannot read our memory (it runs on another machine).
  bool AttachFailed(uint64_t request);

  bool Broken();
  // The layout of the pixels of a window with this visual and depth.
  X11PixelFormat FormatOf(xcb_visualid_t visual, uint8_t depth) const;
  // The largest request that the server takes without BIG-REQUESTS, in bytes.
  size_t MaxRequestBytes() const;
  // When an attach's round trip from now is given up: kX11RoundTripLimit beyond the time the
  // server's greeting took, so that a link whose every answer comes about that late does not
  // lose its attaches to a moment of load, while a server that never greeted has been given up
  // within the bound alone.
  X11Deadline RoundTripDeadline() const;

 private:
  X11Connection(xcb_connection_t* connection, X11Clock::duration greeting);

  struct WindowRecord {
    int watchers = 0;
    X11WindowState state;
    uint32_t asOf = 0;  // the low bits of the request the size is as of
  };

  uint64_t SendLocked(std::vector<uint8_t> requests, unsigned count, bool answered);
  void PumpLocked();
  void ReadEventsLocked();
  bool BrokenLocked() const;
  template <typename Done>
  bool WaitLocked(std::unique_lock<std::mutex>& lock, X11Deadline deadline, bool patient,
                  Done done);

  xcb_connection_t* const connection_;
  const int socket_;
  const X11Clock::duration greeting_;
  std::mutex mutex_;
  X11SendQueue queue_;
  bool writeFailed_ = false;
  uint64_t lastRequest_ = 0;
  unsigned requestsSinceAnswer_ = 0;
  std::deque<uint64_t> syncs_;
  uint64_t handled_ = 0;
  // Set when a draw's wait ran out; cleared when something comes from the server again.
  bool quiet_ = false;
  uint32_t lastId_ = 0;
  std::vector<uint32_t> freeIds_;
  std::unordered_map<xcb_window_t, WindowRecord> windows_;
  uint64_t sharedMemoryQuery_ = 0;  // 0 once answered
  uint8_t sharedMemoryOpcode_ = 0;  // 0 when the server has no MIT-SHM
  bool sharedMemoryFailed_ = false;
  std::unordered_set<uint32_t> failedAttaches_;
};

// For tests of the plain upload: while false, windows attached from then on present with image
// requests even where the server offers shared memory. True from the start.
void AllowX11SharedMemory(bool allowed);
bool X11SharedMemoryAllowed();

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_CONNECTION_H
