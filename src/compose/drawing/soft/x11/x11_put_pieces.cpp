/*
 * Cuts an area into image-request pieces, one a call, with the caller's cursor as the only state,
 * so the size limit may differ between calls.
 */
#include "compose/drawing/soft/x11/x11_put_pieces.h"

#include <algorithm>
#include <cstdint>

#include "compose/drawing/soft/x11/x11_requests.h"

namespace korvane::av::drawing::soft {
namespace {

// A piece's width and height are 16-bit fields of the request.
constexpr int64_t kMaxPieceExtent = 65535;
constexpr size_t kPutImageHeaderBytes = x11_requests::kPutImageHeaderBytes;

}  // namespace

bool NextPutImagePiece(const RECT& area, size_t maxRequestBytes, POINT* cursor, RECT* piece) {
  const int64_t width = int64_t{area.right} - area.left;
  if (width <= 0 || cursor->y >= area.bottom || area.top >= area.bottom ||
      maxRequestBytes < kPutImageHeaderBytes + 4) {
    return false;
  }
  // At least 1 after the check above, so each piece moves the cursor on; the cap keeps the later
  // arithmetic within 64 bits.
  const int64_t pixels = static_cast<int64_t>(std::min<size_t>(
      (maxRequestBytes - kPutImageHeaderBytes) / 4, size_t{kMaxPieceExtent} * kMaxPieceExtent));
  if (cursor->x == area.left && width <= std::min(pixels, kMaxPieceExtent)) {
    // With room for 250 pixels, an area 100 wide goes two rows at a time.
    const int64_t rows =
        std::min({pixels / width, int64_t{area.bottom} - cursor->y, kMaxPieceExtent});
    *piece = RECT{area.left, cursor->y, area.right, static_cast<LONG>(cursor->y + rows)};
    cursor->y = piece->bottom;
    return true;
  }
  // With the same room, a row 300 wide goes as 250 pixels, then 50; the next piece starts on the
  // row below.
  const int64_t count = std::min({pixels, int64_t{area.right} - cursor->x, kMaxPieceExtent});
  *piece = RECT{cursor->x, cursor->y, static_cast<LONG>(cursor->x + count), cursor->y + 1};
  cursor->x = piece->right;
  if (cursor->x >= area.right) *cursor = POINT{area.left, cursor->y + 1};
  return true;
}

}  // namespace korvane::av::drawing::soft
