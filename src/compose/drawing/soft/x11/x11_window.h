// An X11 window that the host made and handed us by its id, drawn through the connection that
// the windows of its display share. Its size and existence come from the server's structure
// events, so no call waits for the server to learn them; a window found gone (destroyed, or
// its server with it) stays gone, even if the server hands its id out again.
//
// The window's picture is composed in memory of ours and handed to the server whole, in one
// request that the server carries out at once: a put from one of two shared segments used in
// turn, each written only once the server has answered a request sent after the put that read
// it; or, without MIT-SHM, image requests into a pixmap of the window's size, copied to the
// window in one request. Either way the window never shows half of one picture and half of
// another. A composition's call sends it and waits, within kX11WaitLimit, until the socket has
// taken it; a server that does not read or answer in that time leaves it for the next call,
// and makes later calls wait for nothing until it speaks again.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_WINDOW_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_WINDOW_H

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "compose/drawing/soft/objects/pixel_buffer.h"
#include "compose/drawing/soft/windows/soft_window.h"
#include "compose/drawing/soft/x11/x11_connection.h"
#include "compose/drawing/soft/x11/x11_shared_segment.h"

namespace korvane::av::drawing::soft {

class X11Window final : public SoftWindow {
 public:
  // The window `id` on display `display` (as DISPLAY would give it); null when no server
  // answers, each round trip within kX11RoundTripLimit, or it knows no such window.
  static std::shared_ptr<X11Window> Attach(const char* display, xcb_window_t id);

  // Frees what the server holds for the window; the connection goes with its display's last.
  ~X11Window() override;

  bool ClientSize(int32_t* width, int32_t* height) override;
  // Draws nothing into a window whose pixel format is not one of ours.
  bool Draw(const RECT& area, const DrawCall& draw) override;
  void Close() override;

  // Whether the last presentation went through shared memory; false before the first.
  bool PresentsThroughSharedMemory();
  // For tests: waits, until the deadline at most, for the server to have shown every picture
  // drawn so far; false when it has not by then, or the window is gone.
  bool WaitUntilShown(X11Deadline deadline);
  // For tests: the largest of the window's pixel stores (its picture, its segments, its
  // pixmap), in pixels.
  int64_t LargestStore();

 private:
  enum class Presented { kSent, kLater, kNotShared };

  X11Window(std::shared_ptr<X11Connection> connection, xcb_window_t id, X11PixelFormat format,
            uint8_t depth, xcb_gcontext_t gc, bool mayShareMemory);

  // Takes in what the server has said since the last call, without waiting: the window's size
  // or end, the answers to earlier presentations.
  void HearServer();
  // Hands what is drawn and not yet shown to the server, waiting until the deadline at most.
  void Present(X11Deadline deadline);
  // Each sends `area`, or finds that it must wait for a later call, or (shared) that it cannot
  // go through shared memory.
  Presented PresentShared(const RECT& area, X11Deadline deadline);
  Presented PresentPlain(const RECT& area, X11Deadline deadline);
  // A picture that holds a client area of width x height; false, with no picture and nothing
  // left to present, when the memory cannot be had.
  bool Reserve(int32_t width, int32_t height);
  // Adds to `requests` the one that frees the pixmap, if there is one, counted in `count`.
  void FreePixmap(std::vector<uint8_t>& requests, unsigned* count);
  void DropSegments();
  // Lets go of everything: afterwards the window is gone.
  void Release();

  std::mutex mutex_;
  // Null once the window is gone.
  std::shared_ptr<X11Connection> connection_;
  const xcb_window_t id_;
  const X11PixelFormat format_;
  const uint8_t depth_;
  const xcb_gcontext_t gc_;
  const bool mayShareMemory_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  PixelBuffer picture_;
  // Drawn into the picture and not yet handed to the server.
  RECT unshown_{0, 0, 0, 0};
  std::unique_ptr<X11SharedSegment> segments_[2];
  int nextSegment_ = 0;
  xcb_pixmap_t pixmap_ = 0;
  int32_t pixmapWidth_ = 0;
  int32_t pixmapHeight_ = 0;
  // The sync after the last presentation, and the end of its bytes in the connection's stream.
  uint64_t lastSync_ = 0;
  uint64_t lastBytes_ = 0;
  bool lastShared_ = false;
};

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_WINDOW_H
