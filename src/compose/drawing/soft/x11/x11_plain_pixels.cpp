// Pixels in our own memory, sent to the server in image requests: for servers that cannot share
// memory with us, such as one on another machine.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "compose/drawing/soft/objects/pixel_buffer.h"
#include "compose/drawing/soft/x11/x11_pixels.h"

namespace korvane::av::drawing::soft {
namespace {

// The fixed part of a PutImage request, ahead of its pixels.
constexpr size_t kPutImageHeaderBytes = 24;

class PlainX11Pixels final : public X11Pixels {
 public:
  PlainX11Pixels(xcb_connection_t* connection, PixelBuffer pixels, size_t maxRequestBytes)
      : connection_(connection), pixels_(std::move(pixels)), maxRequestBytes_(maxRequestBytes) {}

  ~PlainX11Pixels() override { Settle(); }

  Surface All() const override { return pixels_.AsSurface(); }

  void Put(xcb_drawable_t drawable, xcb_gcontext_t gc, uint8_t depth, const RECT& area) override {
    const Surface all = pixels_.AsSurface();
    for (const RECT& piece : SplitForPutImage(area, maxRequestBytes_)) {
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
      // be reused at once.
      pending_.push_back(xcb_put_image_checked(
          connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc,
          static_cast<uint16_t>(piece.right - piece.left), static_cast<uint16_t>(rows),
          static_cast<int16_t>(piece.left), static_cast<int16_t>(piece.top), 0, depth,
          static_cast<uint32_t>(rowBytes * rows), data));
    }
    xcb_flush(connection_);
  }

  void Settle() override {
    for (const xcb_void_cookie_t cookie : pending_) XcbSucceeded(connection_, cookie);
    pending_.clear();
  }

  bool SharesMemory() const override { return false; }

 private:
  xcb_connection_t* const connection_;
  const PixelBuffer pixels_;
  const size_t maxRequestBytes_;
  std::vector<uint8_t> staging_;
  std::vector<xcb_void_cookie_t> pending_;
};

}  // namespace

std::unique_ptr<X11Pixels> MakePlainX11Pixels(const X11Connection& connection, int32_t width,
                                              int32_t height, size_t maxRequestBytes) {
  PixelBuffer pixels;
  if (!pixels.Allocate(width, height)) return nullptr;
  return std::make_unique<PlainX11Pixels>(connection.Get(), std::move(pixels), maxRequestBytes);
}

std::vector<RECT> SplitForPutImage(const RECT& area, size_t maxRequestBytes) {
  // A piece's width and height are 16-bit fields of the request.
  constexpr int64_t kMaxPieceExtent = 65535;
  std::vector<RECT> pieces;
  const int64_t width = int64_t{area.right} - area.left;
  const int64_t height = int64_t{area.bottom} - area.top;
  if (width <= 0 || height <= 0 || maxRequestBytes < kPutImageHeaderBytes + 4) return pieces;
  const int64_t piecePixels = static_cast<int64_t>(std::min<size_t>(
      (maxRequestBytes - kPutImageHeaderBytes) / 4, size_t{kMaxPieceExtent} * kMaxPieceExtent));
  const int64_t pieceWidth = std::min({width, piecePixels, kMaxPieceExtent});
  const int64_t pieceRows = std::min(piecePixels / pieceWidth, kMaxPieceExtent);
  for (int64_t y = area.top; y < area.bottom; y += pieceRows) {
    for (int64_t x = area.left; x < area.right; x += pieceWidth) {
      pieces.push_back(RECT{static_cast<LONG>(x), static_cast<LONG>(y),
                            static_cast<LONG>(std::min<int64_t>(x + pieceWidth, area.right)),
                            static_cast<LONG>(std::min<int64_t>(y + pieceRows, area.bottom))});
    }
  }
  return pieces;
}

}  // namespace korvane::av::drawing::soft
