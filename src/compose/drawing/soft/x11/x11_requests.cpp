/*
 * Encodes X requests as bytes at the end of a caller's buffer; nothing is sent from here. Each
 * function builds a local Request, which writes a 4-byte header with its length still 0, takes the
 * fields in wire order, and pads and measures itself when destroyed. As each one remembers where
 * it began, several can follow one another in a single buffer.
 */
#include "compose/drawing/soft/x11/x11_requests.h"

#include <xcb/shm.h>

#include <cstring>

namespace korvane::av::drawing::soft::x11_requests {
namespace {

// Appends a request field by field; Finish writes its length, in 4-byte units, once padded.
class Request {
 public:
  // The header's second byte carries a small argument, such as a depth or an extension's minor
  // opcode. The length stays 0 here, as the size is not known until the last field is in.
  Request(Bytes& out, uint8_t opcode, uint8_t data) : out_(out), start_(out.size()) {
    Put8(opcode);
    Put8(data);
    Put16(0);
  }
  // Pads with zeros to a multiple of 4, counted from this request's start, then patches bytes 2
  // and 3 of the header. A 7-byte name in QueryExtension gives 8 + 7 = 15 bytes, padded to 16, so
  // the length is 4. The field has 16 bits, so a request must stay within 65535 units, or 262140
  // bytes.
  ~Request() {
    out_.resize(start_ + (out_.size() - start_ + 3) / 4 * 4, 0);
    const auto units = static_cast<uint16_t>((out_.size() - start_) / 4);
    std::memcpy(out_.data() + start_ + 2, &units, sizeof units);
  }
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

  Request& Put8(uint8_t value) { return Put(&value, 1); }
  Request& Put16(uint16_t value) { return Put(&value, 2); }
  Request& Put32(uint32_t value) { return Put(&value, 4); }
  Request& Put(const void* bytes, size_t count) {
    const auto* from = static_cast<const uint8_t*>(bytes);
    out_.insert(out_.end(), from, from + count);
    return *this;
  }

 private:
  Bytes& out_;
  const size_t start_;
};

// Keeps the low 16 bits, so a coordinate of -1 goes out as 0xffff, which the protocol's signed
// positions read as -1.
uint16_t U16(LONG value) { return static_cast<uint16_t>(value); }

}  // namespace

void SelectEvents(Bytes& out, xcb_window_t window, uint32_t eventMask) {
  Request(out, XCB_CHANGE_WINDOW_ATTRIBUTES, 0)
      .Put32(window)
      .Put32(XCB_CW_EVENT_MASK)
      .Put32(eventMask);
}

void GetWindowAttributes(Bytes& out, xcb_window_t window) {
  Request(out, XCB_GET_WINDOW_ATTRIBUTES, 0).Put32(window);
}

void GetGeometry(Bytes& out, xcb_drawable_t drawable) {
  Request(out, XCB_GET_GEOMETRY, 0).Put32(drawable);
}

void GetInputFocus(Bytes& out) { Request(out, XCB_GET_INPUT_FOCUS, 0); }

void QueryExtension(Bytes& out, const char* name) {
  const size_t length = std::strlen(name);
  Request(out, XCB_QUERY_EXTENSION, 0)
      .Put16(static_cast<uint16_t>(length))
      .Put16(0)
      .Put(name, length);
}

// Graphics exposures are on by default in X, so the mask names that one attribute and its value,
// 0, follows.
void CreateGc(Bytes& out, xcb_gcontext_t gc, xcb_drawable_t drawable) {
  Request(out, XCB_CREATE_GC, 0)
      .Put32(gc)
      .Put32(drawable)
      .Put32(XCB_GC_GRAPHICS_EXPOSURES)
      .Put32(0);
}

void FreeGc(Bytes& out, xcb_gcontext_t gc) { Request(out, XCB_FREE_GC, 0).Put32(gc); }

void CreatePixmap(Bytes& out, xcb_pixmap_t pixmap, xcb_drawable_t drawable, uint8_t depth,
                  int32_t width, int32_t height) {
  Request(out, XCB_CREATE_PIXMAP, depth)
      .Put32(pixmap)
      .Put32(drawable)
      .Put16(static_cast<uint16_t>(width))
      .Put16(static_cast<uint16_t>(height));
}

void FreePixmap(Bytes& out, xcb_pixmap_t pixmap) { Request(out, XCB_FREE_PIXMAP, 0).Put32(pixmap); }

void CopyArea(Bytes& out, xcb_drawable_t from, xcb_drawable_t to, xcb_gcontext_t gc,
              const RECT& area) {
  Request(out, XCB_COPY_AREA, 0)
      .Put32(from)
      .Put32(to)
      .Put32(gc)
      .Put16(U16(area.left))
      .Put16(U16(area.top))
      .Put16(U16(area.left))
      .Put16(U16(area.top))
      .Put16(U16(area.right - area.left))
      .Put16(U16(area.bottom - area.top));
}

void PutImage(Bytes& out, xcb_drawable_t drawable, xcb_gcontext_t gc, uint8_t depth,
              const Surface& pixels, const RECT& piece) {
  const size_t rowBytes = static_cast<size_t>(piece.right - piece.left) * 4;
  // A piece of 100 x 50 pixels reserves 24 + 400 * 50 = 20024 bytes, so its rows are appended
  // without the buffer growing again.
  out.reserve(out.size() + kPutImageHeaderBytes +
              rowBytes * static_cast<size_t>(piece.bottom - piece.top));
  Request request(out, XCB_PUT_IMAGE, XCB_IMAGE_FORMAT_Z_PIXMAP);
  request.Put32(drawable)
      .Put32(gc)
      .Put16(U16(piece.right - piece.left))
      .Put16(U16(piece.bottom - piece.top))
      .Put16(U16(piece.left))
      .Put16(U16(piece.top))
      .Put8(0)
      .Put8(depth)
      .Put16(0);
  // The request wants the piece's rows back to back.
  for (LONG y = piece.top; y < piece.bottom; ++y) {
    request.Put(
        pixels.bits + static_cast<size_t>(y) * pixels.stride + static_cast<size_t>(piece.left) * 4,
        rowBytes);
  }
}

void ShmAttach(Bytes& out, uint8_t major, xcb_shm_seg_t segment, uint32_t shmid) {
  Request(out, major, XCB_SHM_ATTACH)
      .Put32(segment)
      .Put32(shmid)
      .Put8(/*read_only=*/1)
      .Put8(0)
      .Put16(0);
}

void ShmDetach(Bytes& out, uint8_t major, xcb_shm_seg_t segment) {
  Request(out, major, XCB_SHM_DETACH).Put32(segment);
}

// Gives the whole image's size besides the area, as the server needs the width to find a row in
// the segment. The area's size comes before the destination corner, unlike in CopyArea. No
// completion event is asked for, so the caller needs another way to learn that the pixels were
// read.
void ShmPutImage(Bytes& out, uint8_t major, xcb_drawable_t drawable, xcb_gcontext_t gc,
                 uint8_t depth, xcb_shm_seg_t segment, int32_t width, int32_t height,
                 const RECT& area) {
  Request(out, major, XCB_SHM_PUT_IMAGE)
      .Put32(drawable)
      .Put32(gc)
      .Put16(static_cast<uint16_t>(width))
      .Put16(static_cast<uint16_t>(height))
      .Put16(U16(area.left))
      .Put16(U16(area.top))
      .Put16(U16(area.right - area.left))
      .Put16(U16(area.bottom - area.top))
      .Put16(U16(area.left))
      .Put16(U16(area.top))
      .Put8(depth)
      .Put8(XCB_IMAGE_FORMAT_Z_PIXMAP)
      .Put8(/*send_event=*/0)
      .Put8(0)
      .Put32(segment)
      .Put32(0);
}

}  // namespace korvane::av::drawing::soft::x11_requests
