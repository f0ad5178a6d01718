// Pixels in our own memory, sent to the server in image requests: for servers that cannot share
// memory with us, such as one on another machine.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "compose/drawing/soft/objects/pixel_buffer.h"
#include "compose/drawing/soft/x11/x11_pixels.h"

namespace korvane::av::drawing::soft {
namespace {

// The fixed part of a PutImage request, ahead of its pixels.
constexpr size_t kPutImageHeaderBytes = 24;
// A piece's width and height are 16-bit fields of the request.
constexpr int64_t kMaxPieceExtent = 65535;

class PlainX11Pixels final : public X11Pixels {
 public:
  PlainX11Pixels(X11Connection& connection, PixelBuffer pixels, size_t maxRequestBytes)
      : connection_(connection), pixels_(std::move(pixels)), maxRequestBytes_(maxRequestBytes) {}

  Surface All() const override { return pixels_.AsSurface(); }

  bool Put(xcb_drawable_t drawable, xcb_gcontext_t gc, uint8_t depth, const RECT& area) override {
    drawable_ = drawable;
    gc_ = gc;
    depth_ = depth;
    area_ = area;
    cursor_ = POINT{area.left, area.top};
    return Continue();
  }

  bool Continue() override {
    xcb_connection_t* const xcb = connection_.Get();
    const Surface all = pixels_.AsSurface();
    RECT piece;
    // A piece goes only when the socket has room for all of it, so that no write waits for a
    // server that has stopped reading.
    while (NextPutImagePiece(area_, std::min(maxRequestBytes_, connection_.SendRoom()), &cursor_,
                             &piece)) {
      const size_t rowBytes = static_cast<size_t>(piece.right - piece.left) * 4;
      const size_t rows = static_cast<size_t>(piece.bottom - piece.top);
      const uint8_t* data = all.bits + static_cast<size_t>(piece.top) * all.stride +
                            static_cast<size_t>(piece.left) * 4;
      // The request wants the piece's rows back to back.
      if (rows > 1 && rowBytes != all.stride) {
        staging_.resize(rowBytes * rows);
        for (size_t row = 0; row < rows; ++row) {
          std::memcpy(staging_.data() + row * rowBytes, data + row * all.stride, rowBytes);
        }
        data = staging_.data();
      }
      // XCB has sent or copied the pixels by the time it returns, so the staging rows can
      // be reused at once; sent now, the piece counts in the room left for the next one.
      xcb_put_image(xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable_, gc_,
                    static_cast<uint16_t>(piece.right - piece.left), static_cast<uint16_t>(rows),
                    static_cast<int16_t>(piece.left), static_cast<int16_t>(piece.top), 0, depth_,
                    static_cast<uint32_t>(rowBytes * rows), data);
      xcb_flush(xcb);
    }
    return cursor_.y >= area_.bottom || connection_.Broken();
  }

  bool SharesMemory() const override { return false; }

 private:
  X11Connection& connection_;
  const PixelBuffer pixels_;
  const size_t maxRequestBytes_;
  std::vector<uint8_t> staging_;
  // What Put began and Continue goes on with.
  xcb_drawable_t drawable_ = 0;
  xcb_gcontext_t gc_ = 0;
  uint8_t depth_ = 0;
  RECT area_{0, 0, 0, 0};
  POINT cursor_{0, 0};
};

}  // namespace

std::unique_ptr<X11Pixels> MakePlainX11Pixels(X11Connection& connection, int32_t width,
                                              int32_t height, size_t maxRequestBytes) {
  PixelBuffer pixels;
  if (!pixels.Allocate(width, height)) return nullptr;
  return std::make_unique<PlainX11Pixels>(connection, std::move(pixels), maxRequestBytes);
}

bool NextPutImagePiece(const RECT& area, size_t maxRequestBytes, POINT* cursor, RECT* piece) {
  const int64_t width = int64_t{area.right} - area.left;
  if (width <= 0 || cursor->y >= area.bottom || area.top >= area.bottom ||
      maxRequestBytes < kPutImageHeaderBytes + 4) {
    return false;
  }
  const int64_t pixels = static_cast<int64_t>(std::min<size_t>(
      (maxRequestBytes - kPutImageHeaderBytes) / 4, size_t{kMaxPieceExtent} * kMaxPieceExtent));
  if (cursor->x == area.left && width <= std::min(pixels, kMaxPieceExtent)) {
    const int64_t rows =
        std::min({pixels / width, int64_t{area.bottom} - cursor->y, kMaxPieceExtent});
    *piece = RECT{area.left, cursor->y, area.right, static_cast<LONG>(cursor->y + rows)};
    cursor->y = piece->bottom;
    return true;
  }
  const int64_t count = std::min({pixels, int64_t{area.right} - cursor->x, kMaxPieceExtent});
  *piece = RECT{cursor->x, cursor->y, static_cast<LONG>(cursor->x + count), cursor->y + 1};
  cursor->x = piece->right;
  if (cursor->x >= area.right) *cursor = POINT{area.left, cursor->y + 1};
  return true;
}

}  // namespace korvane::av::drawing::soft
