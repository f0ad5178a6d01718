// An X11 window that the host made and handed us by its id, on a connection of its own. Its
// size and existence come from the server's structure events on that connection, so no call
// waits for the server to learn them; a window found gone (destroyed, or its server with it)
// stays gone, even if the server hands its id out again.
//
// Presenting never waits either: a picture goes to the server as far as the socket takes it,
// followed by a request whose answer says that the server has handled it. Until that answer
// comes, new pictures are drawn into our pixels and the parts they change are remembered; the
// first call after the answer sends them. A server that stops answering thus costs no call any
// time, and the latest picture shows once it answers again.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_WINDOW_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_WINDOW_H

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <mutex>

#include "compose/drawing/soft/windows/soft_window.h"
#include "compose/drawing/soft/x11/x11_connection.h"
#include "compose/drawing/soft/x11/x11_pixels.h"

namespace korvane::av::drawing::soft {

class X11Window final : public SoftWindow {
 public:
  // The window `id` on the server named `displayName` (DISPLAY's when null), on a new
  // connection; null when no server answers within kX11WaitLimit or it knows no such window.
  static std::shared_ptr<X11Window> Attach(xcb_window_t id, const char* displayName = nullptr);

  // Disconnects, which frees what the server holds for the window.
  ~X11Window() override;

  bool ClientSize(int32_t* width, int32_t* height) override;
  // Draws nothing into a window whose pixel format is not one of ours.
  void Draw(const RECT& area, const DrawCall& draw) override;
  void Close() override;

  // Whether the last Draw presented through shared memory; false before the first.
  bool PresentsThroughSharedMemory();
  // For tests: waits, until the deadline at most, for the server to have shown every picture
  // drawn so far; false when it has not by then, or the window is gone.
  bool WaitUntilShown(X11Deadline deadline);

 private:
  X11Window(std::unique_ptr<X11Connection> connection, xcb_window_t id, X11PixelFormat format,
            uint8_t depth, xcb_gcontext_t gc, int32_t width, int32_t height);

  // Takes in what the server has sent since the last call, without waiting: changes of size,
  // the window's end, the answer that closes a presentation; then sends what waits to be sent.
  void HearServer();
  // Takes in the events that have come: new sizes; true when the window's end was among them.
  bool ReadEvents();
  bool Presenting() const { return answerPending_ || sending_; }
  // Sends `area` of our pixels, as far as the socket takes it now.
  void Present(const RECT& area);
  void AskForAnswer();
  // Pixels that hold a client area of width x height, grown when it does not fit.
  bool Reserve(int32_t width, int32_t height);
  // Lets go of everything: afterwards the window is gone.
  void Release();

  std::mutex mutex_;
  // Null once the window is gone.
  std::unique_ptr<X11Connection> connection_;
  const xcb_window_t id_;
  const X11PixelFormat format_;
  const uint8_t depth_;
  const xcb_gcontext_t gc_;
  const bool mayShareMemory_;
  bool sharingFailed_ = false;
  int32_t width_;
  int32_t height_;
  std::unique_ptr<X11Pixels> pixels_;
  // A presentation still with the server: parts not yet sent, or its answer not yet come.
  bool sending_ = false;
  bool answerPending_ = false;
  unsigned int answer_ = 0;
  // What was drawn while a presentation was with the server; empty when nothing waits.
  RECT unshown_{0, 0, 0, 0};
};

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_WINDOW_H
