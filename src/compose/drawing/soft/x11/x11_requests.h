// The few X requests the module sends, encoded here rather than by XCB: XCB writes to the
// socket itself and waits, without a deadline, for it to take every byte, while the module's
// own queue (x11_send_queue.h) sends what the socket takes now and keeps the rest. Each
// function appends one whole request, in the machine's byte order, which the connection's
// setup announced to the server.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_REQUESTS_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_REQUESTS_H

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "compose/drawing/gdi_types.h"
#include "compose/drawing/soft/surface/surface.h"

namespace korvane::av::drawing::soft::x11_requests {

using Bytes = std::vector<uint8_t>;

// The fixed part of a PutImage request, ahead of its pixels.
constexpr size_t kPutImageHeaderBytes = 24;

void SelectEvents(Bytes& out, xcb_window_t window, uint32_t eventMask);
void GetWindowAttributes(Bytes& out, xcb_window_t window);
void GetGeometry(Bytes& out, xcb_drawable_t drawable);
void GetInputFocus(Bytes& out);
void QueryExtension(Bytes& out, const char* name);
// A context that sends no exposure events for copies.
void CreateGc(Bytes& out, xcb_gcontext_t gc, xcb_drawable_t drawable);
void FreeGc(Bytes& out, xcb_gcontext_t gc);
void CreatePixmap(Bytes& out, xcb_pixmap_t pixmap, xcb_drawable_t drawable, uint8_t depth,
                  int32_t width, int32_t height);
void FreePixmap(Bytes& out, xcb_pixmap_t pixmap);
void CopyArea(Bytes& out, xcb_drawable_t from, xcb_drawable_t to, xcb_gcontext_t gc,
              const RECT& area);
// `piece` of `pixels`, to the same place in `drawable`, as a ZPixmap of `depth`.
void PutImage(Bytes& out, xcb_drawable_t drawable, xcb_gcontext_t gc, uint8_t depth,
              const Surface& pixels, const RECT& piece);

void ShmAttach(Bytes& out, uint8_t major, xcb_shm_seg_t segment, uint32_t shmid);
void ShmDetach(Bytes& out, uint8_t major, xcb_shm_seg_t segment);
// `area` of a width x height segment, to the same place in `drawable`.
void ShmPutImage(Bytes& out, uint8_t major, xcb_drawable_t drawable, xcb_gcontext_t gc,
                 uint8_t depth, xcb_shm_seg_t segment, int32_t width, int32_t height,
                 const RECT& area);

}  // namespace korvane::av::drawing::soft::x11_requests

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_REQUESTS_H
