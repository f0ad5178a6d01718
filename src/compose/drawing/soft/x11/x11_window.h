// An X11 window that the host made and handed us by its id. Its size and existence are asked of
// the server each time, so a window that the host resized or destroyed is seen as such; a window
// found gone stays gone, even if the server hands its id out again.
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
  // The window `id` on the connection's server; null when the server knows no such window.
  static std::shared_ptr<X11Window> Attach(std::shared_ptr<X11Connection> connection,
                                           xcb_window_t id);

  // Frees what it still holds for the window on the server.
  ~X11Window() override;

  bool ClientSize(int32_t* width, int32_t* height) override;
  // Draws nothing into a window whose pixel format is not one of ours.
  void Draw(const RECT& area, const std::function<void(const Surface&)>& draw) override;
  void Close() override;

  // Whether the last Draw presented through shared memory; false before the first.
  bool PresentsThroughSharedMemory();

 private:
  X11Window(std::shared_ptr<X11Connection> connection, xcb_window_t id, X11PixelFormat format,
            uint8_t depth, xcb_gcontext_t gc);

  // The server's word on the client size; once it says the window is gone, false for good and
  // everything held for the window is freed.
  bool QuerySize(int32_t* width, int32_t* height);
  // Pixels that hold a client area of width x height, grown when it does not fit.
  bool Reserve(int32_t width, int32_t height);
  void Release();

  std::mutex mutex_;
  const std::shared_ptr<X11Connection> connection_;
  const xcb_window_t id_;
  const X11PixelFormat format_;
  const uint8_t depth_;
  xcb_gcontext_t gc_;
  const bool mayShareMemory_;
  bool sharingFailed_ = false;
  bool open_ = true;
  std::unique_ptr<X11Pixels> pixels_;
};

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_WINDOW_H
