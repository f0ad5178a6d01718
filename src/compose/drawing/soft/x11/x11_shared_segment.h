// A System V shared memory segment that the X server reads our pixels from: presenting a
// full-screen picture costs one small request instead of megabytes through the socket.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_SHARED_SEGMENT_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_SHARED_SEGMENT_H

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <memory>

#include "compose/drawing/gdi_types.h"
#include "compose/drawing/soft/surface/surface.h"
#include "compose/drawing/soft/x11/x11_connection.h"

namespace korvane::av::drawing::soft {

class X11SharedSegment {
 public:
  // width x height pixels, with the request that attaches them to the server sent (not waited
  // for: requests are handled in order, so a put that follows finds it attached, or fails as it
  // does); null when this process cannot have such a segment.
  static std::unique_ptr<X11SharedSegment> Make(X11Connection& connection, int32_t width,
                                                int32_t height);
  // Frees our side at once; the server lets go of its side in order, after what was sent.
  ~X11SharedSegment();
  X11SharedSegment(const X11SharedSegment&) = delete;
  X11SharedSegment& operator=(const X11SharedSegment&) = delete;

  Surface Pixels() const;
  uint64_t AttachRequest() const { return attach_; }

  // Sends `area` (the same in the segment and the drawable) to `drawable`, followed by a sync
  // whose answer says that the server has read it; until then the segment must not be written.
  void Put(xcb_drawable_t drawable, xcb_gcontext_t gc, uint8_t depth, const RECT& area);
  // Whether the server has done with the last Put (or there was none).
  bool Free() { return connection_.Handled(readUntil_); }
  uint64_t ReadUntil() const { return readUntil_; }
  const RECT& LastArea() const { return lastArea_; }
  // Once the server is known to hold the segment, nothing keeps it once both sides let go, even
  // when this process dies first.
  void MarkAttached();
  bool Attached() const { return attached_; }

 private:
  X11SharedSegment(X11Connection& connection, int shmid, xcb_shm_seg_t segment, uint8_t* bits,
                   int32_t width, int32_t height);
  // Marks the segment for removal once both sides have detached it.
  void ForgetName();

  X11Connection& connection_;
  const int shmid_;
  const xcb_shm_seg_t segment_;
  uint8_t* const bits_;
  const int32_t width_;
  const int32_t height_;
  uint64_t attach_ = 0;
  uint64_t readUntil_ = 0;
  RECT lastArea_{0, 0, 0, 0};
  bool attached_ = false;
  bool nameForgotten_ = false;
};

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_SHARED_SEGMENT_H
